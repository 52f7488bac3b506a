#include "mixdown.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"
#include "sequencer.h"

namespace soundgen {

namespace {

// A look-ahead limiter's gain, computed around the loop in both directions so
// that the curve is continuous across the loop point.
std::vector<double> limiterGain(const std::vector<double>& needed) {
    size_t n = needed.size();
    std::vector<double> gain(n, 1.0);
    double release = 1.0 - std::exp(-1.0 / (0.20 * kSampleRate));
    double attack = 1.0 - std::exp(-1.0 / (0.004 * kSampleRate));
    double state = 1.0;
    for (size_t k = 0; k < 2 * n; ++k) {
        size_t i = k % n;
        state = std::min(needed[i], state + (1.0 - state) * release);
        if (k >= n) gain[i] = state;
    }
    state = 1.0;
    for (size_t k = 2 * n; k-- > 0;) {
        size_t i = k % n;
        state = std::min(gain[i], state + (1.0 - state) * attack);
        if (k < n) gain[i] = state;
    }
    return gain;
}

double rmsOf(const std::vector<double>& l, const std::vector<double>& r) {
    double sum = 0;
    for (size_t i = 0; i < l.size(); ++i) sum += l[i] * l[i] + r[i] * r[i];
    return std::sqrt(sum / (2.0 * static_cast<double>(l.size())));
}

}  // namespace

RenderedSong levelLayers(const StereoMix& base, const StereoMix& light) {
    size_t n = base.left.size();
    std::vector<double> sumL(n), sumR(n);
    for (size_t i = 0; i < n; ++i) {
        sumL[i] = base.left[i] + light.left[i];
        sumR[i] = base.right[i] + light.right[i];
    }
    double makeup = dbToGain(kMusicRmsDb) / std::max(rmsOf(sumL, sumR), 1e-9);
    double ceiling = dbToGain(kMusicCeilingDb);
    std::vector<double> needed(n);
    for (size_t i = 0; i < n; ++i) {
        double peak =
            makeup * std::max({std::fabs(sumL[i]), std::fabs(sumR[i]), std::fabs(base.left[i]),
                               std::fabs(base.right[i]), std::fabs(light.left[i]), std::fabs(light.right[i])});
        needed[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    std::vector<double> gain = limiterGain(needed);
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
