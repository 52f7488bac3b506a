#include "mixdown.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "sequencer.h"

namespace soundgen {

namespace {

// A look-ahead limiter's gain, computed around the loop in both directions so
// that the curve is continuous across the loop point. Takes the gain each
// sample needs and leaves the smoothed gain in its place.
void smoothLimiterGain(std::vector<double>& gain) {
    size_t n = gain.size();
    double release = 1.0 - std::exp(-1.0 / (0.20 * kSampleRate));
    double attack = 1.0 - std::exp(-1.0 / (0.004 * kSampleRate));
    double state = 1.0;
    // The second lap reads each sample's need just before it overwrites it.
    for (size_t k = 0; k < 2 * n; ++k) {
        size_t i = k % n;
        state = std::min(gain[i], state + (1.0 - state) * release);
        if (k >= n) gain[i] = state;
    }
    state = 1.0;
    for (size_t k = 2 * n; k-- > 0;) {
        size_t i = k % n;
        state = std::min(gain[i], state + (1.0 - state) * attack);
        if (k < n) gain[i] = state;
    }
}

// Of the full song, base plus light, summed a sample at a time as it plays.
double fullSongRms(const StereoMix& base, const StereoMix& light) {
    size_t n = base.left.size();
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double l = base.left[i] + light.left[i];
        double r = base.right[i] + light.right[i];
        sum += l * l + r * r;
    }
    return std::sqrt(sum / (2.0 * static_cast<double>(n)));
}

}  // namespace

RenderedSong levelLayers(const StereoMix& base, const StereoMix& light) {
    size_t n = base.left.size();
    double makeup = dbToGain(kMusicRmsDb) / std::max(fullSongRms(base, light), 1e-9);
    double ceiling = dbToGain(kMusicCeilingDb);
    std::vector<double> gain(n);
    for (size_t i = 0; i < n; ++i) {
        double sumL = base.left[i] + light.left[i];
        double sumR = base.right[i] + light.right[i];
        double peak =
            makeup * std::max({std::fabs(sumL), std::fabs(sumR), std::fabs(base.left[i]), std::fabs(base.right[i]),
                               std::fabs(light.left[i]), std::fabs(light.right[i])});
        gain[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    smoothLimiterGain(gain);
    RenderedSong out;
    auto apply = [&](const StereoMix& in, StereoBuffer& dst) {
        dst.left.resize(n);
        dst.right.resize(n);
        for (size_t i = 0; i < n; ++i) {
            dst.left[i] = static_cast<float>(in.left[i] * makeup * gain[i]);
            dst.right[i] = static_cast<float>(in.right[i] * makeup * gain[i]);
        }
    };
    apply(base, out.base);
    apply(light, out.light);
    return out;
}

double rmsDb(const std::vector<float>& left, const std::vector<float>& right) {
    double sum = 0;
    for (size_t i = 0; i < left.size(); ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
    return 10.0 * std::log10(std::max(sum / (2.0 * static_cast<double>(left.size())), 1e-20));
}

double peakDb(const std::vector<float>& left, const std::vector<float>& right) {
    float peak = 0;
    for (size_t i = 0; i < left.size(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    return 20.0 * std::log10(std::max(static_cast<double>(peak), 1e-10));
}

}  // namespace soundgen
