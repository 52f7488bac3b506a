/*
 * Synthesises a fixed set of short sounds sample by sample and returns them by name at set peak
 * levels. Each generator sizes its buffer from a length in seconds, mixes oscillators and filtered
 * noise, and applies decays or fades. Noise seeds are constants, so repeated runs start from the
 * same random sequence. The generators do not care about their absolute level, because
 * renderEffects scales each result at the end.
 */
#include "effects.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace soundgen {

namespace {

using Samples = std::vector<double>;

// Rounds to the nearest sample: 0.040 s gives 1764, and 0.005 s, at 220.5, gives 221.
size_t samplesFor(double seconds) { return static_cast<size_t>(std::llround(seconds * kSampleRate)); }

double timeAt(size_t i) { return static_cast<double>(i) / kSampleRate; }

// Rises over `attack`, holds, then falls to exactly zero over `release`.
double gateEnvelope(double t, double length, double attack, double release) {
    if (t < attack) return t / attack;
    // The release is counted back from the end, so length includes it. The max holds the result at
    // zero if t runs past length.
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1.0;
}

// Rounds off the first transient so the ring behind it stands out at the same peak.
void saturate(Samples& s, double drive) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // A silent buffer stays as it is; without this return the loop would divide by zero.
    if (peak <= 0) return;
    // Dividing by the peak first makes the drive independent of the input level. With a drive of
    // 2.5 the peak becomes 0.99, while a sample at a fifth of it becomes tanh(0.5) = 0.46.
    for (double& v : s) v = std::tanh(drive * v / peak);
}

void normalise(Samples& s, double peakDb) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    // For a peak of 0.5 and a target of -11 dB the gain is 0.282 / 0.5 = 0.564.
    double gain = dbToGain(peakDb) / peak;
    for (double& v : s) v *= gain;
}

Samples squareBlip(double hz, double seconds, double release) {
    Samples out(samplesFor(seconds));
    Oscillator osc;
    OnePole soften;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        out[i] = soften.lowpass(osc.pulse(hz, 0.5), 5000.0) * gateEnvelope(t, seconds, 0.002, release);
    }
    return out;
}

Samples select2() { return squareBlip(midiToHz(81), 0.040, 0.012); }  // A5

Samples select1() {
    Samples first = squareBlip(midiToHz(81), 0.060, 0.010);   // A5
    Samples second = squareBlip(midiToHz(88), 0.120, 0.070);  // E6
    // The notes overlap by 5 ms: 2646 + 5292 - 221 = 7717 samples. The second begins at 2425 and
    // so ends exactly on the last one. The overlap here and in offset must stay equal, or the
    // second loop would run past the buffer or leave a silent end.
    Samples out(first.size() + second.size() - samplesFor(0.005), 0.0);
    for (size_t i = 0; i < first.size(); ++i) out[i] += first[i];
    size_t offset = first.size() - samplesFor(0.005);
    for (size_t i = 0; i < second.size(); ++i) out[offset + i] += second[i] * 0.9;
    return out;
}

Samples foot() {
    double length = 0.030;
    Samples out(samplesFor(length));
    Noise noise(0xf007u);
    Svf filter;
    Oscillator body;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        filter.run(noise.white(), 1400.0, 0.7);
        double tick = filter.low * std::exp(-t / 0.006) * 0.6;
        // The pitch slides from 120 to 90 Hz, and the thump decays half as fast as the tick, so it
        // is what remains after the first few milliseconds.
        double thump = body.sine(120.0 - 30.0 * t / length) * std::exp(-t / 0.012);
        out[i] = (tick + thump) * gateEnvelope(t, length, 0.001, 0.008);
    }
    return out;
}

Samples jump(double startHz, double endHz, double sparkle) {
    double length = 0.090;
    // The extra 40 ms gives the fade room after the pitch sweep has ended; x then stays at 1 and
    // the end pitch is held.
    Samples out(samplesFor(length + 0.04));
    Oscillator osc, tri2, tri3;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        double x = std::min(t / length, 1.0);
        // An exponential glide covers equal musical intervals in equal times: 300 to 700 Hz passes
        // 458 Hz halfway, not 500.
        double hz = startHz * std::pow(endHz / startHz, x);
        double tone = osc.sine(hz);
        // The overtones flutter 38 times a second between silent and full, and a sparkle of 0
        // removes them from the mix.
        double partials = (tri2.triangle(hz * 2.0) * 0.5 + tri3.triangle(hz * 3.0) * 0.3) *
                          (0.5 + 0.5 * std::sin(2.0 * kPi * 38.0 * t));
        double env = gateEnvelope(t, length + 0.04, 0.003, 0.07) * (1.0 - 0.4 * x);
        out[i] = (tone + sparkle * partials) * env;
    }
    return out;
}

Samples blockClash() {
    double length = 0.45;
    Samples out(samplesFor(length));
    Noise noise(0xc1a5u);
    Svf burstFilter;
    static constexpr double kPartials[][3] = {
        // frequency, level, decay seconds: detuned bell partials above A
        {1760.0, 0.50, 0.30}, {1773.0, 0.40, 0.26}, {2637.0, 0.35, 0.22}, {3520.0, 0.30, 0.16},
        {4186.0, 0.25, 0.12}, {5274.0, 0.22, 0.09}, {6645.0, 0.18, 0.07}, {2093.0, 0.25, 0.35},
    };
    // One oscillator for each row of kPartials; this size, the loop bound of 8 and the table must
    // change together.
    Oscillator partials[8];
    // Shards: short high pings scattered after the hit.
    static constexpr double kShards[][2] = {{0.035, 7040.0}, {0.070, 5920.0}, {0.110, 8372.0},
                                            {0.150, 6272.0}, {0.200, 7459.0}, {0.260, 5588.0}};
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        // The cutoff falls from 4700 Hz towards 1500 Hz, so the noise darkens as it fades.
        burstFilter.run(noise.white(), 3200.0 * std::exp(-t / 0.2) + 1500.0, 0.9);
        double burst = (burstFilter.high * 0.8 + burstFilter.band * 0.5) * std::exp(-t / 0.05);
        double ring = 0;
        for (int k = 0; k < 8; ++k) {
            ring += partials[k].sine(kPartials[k][0]) * kPartials[k][1] * std::exp(-t / kPartials[k][2]);
        }
        double shards = 0;
        for (const auto& shard : kShards) {
            double ts = t - shard[0];
            // Each ping is cut after 60 ms, five decay times, when its level is down to 0.002. The
            // phase counts from the ping's own start, so it begins at zero without a click.
            if (ts >= 0 && ts < 0.06) shards += std::sin(2.0 * kPi * shard[1] * ts) * std::exp(-ts / 0.012) * 0.3;
        }
        out[i] = (burst + ring * 0.5 + shards) * gateEnvelope(t, length, 0.0008, 0.05);
    }
    return out;
}

Samples ouch() {
    double length = 0.150;
    Samples out(samplesFor(length));
    Oscillator osc;
    Svf filter;
    Noise noise(0x0c4u);
    OnePole thumpTone;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        // Falls from 150 Hz to 55 Hz over the whole length, on an exponential curve.
        double hz = 150.0 * std::pow(55.0 / 150.0, t / length);
        filter.run(osc.pulse(hz, 0.5), 700.0 * std::exp(-t / 0.06) + 150.0, 0.9);
        double thump = thumpTone.lowpass(noise.white(), 400.0) * std::exp(-t / 0.02) * 2.0;
        out[i] = (filter.low + thump) * gateEnvelope(t, length, 0.002, 0.06);
    }
    return out;
}

Samples miss() {
    double length = 0.700;
    Samples out(samplesFor(length));
    Oscillator osc, lfo;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeAt(i);
        double x = t / length;
        // Drops three octaves, passing 440 Hz a third of the way through, with a 7 Hz vibrato of a
        // quarter semitone either way.
        double hz = 880.0 * std::pow(110.0 / 880.0, x) * std::pow(2.0, 0.25 * lfo.sine(7.0) / 12.0);
        // The triangle is worked out from the saw's phase and must be read before osc.saw advances
        // it, so that both layers stay locked together.
        double tri = 2.0 * std::fabs(2.0 * osc.phase - 1.0) - 1.0;
        filter.run(osc.saw(hz), 3000.0 * (1.0 - 0.8 * x), 0.9);
        out[i] = (filter.low * 0.35 + tri * 0.5) * gateEnvelope(t, length, 0.005, 0.25);
    }
    return out;
}

// Band-passed pink noise under slow sweeps whose periods divide the loop, the
// last half second cross-faded into the first so the loop has no seam.
Samples wind() {
    double loopSeconds = 4.0;
    double fadeSeconds = 0.5;
    size_t loop = samplesFor(loopSeconds);
    size_t fade = samplesFor(fadeSeconds);
    // The extra 22050 samples are the natural continuation of the loop and are used only for the
    // cross-fade.
    Samples raw(loop + fade);
    PinkNoise pink(0x3141u);
    Svf low, high;
    for (size_t i = 0; i < raw.size(); ++i) {
        double t = timeAt(i);
        double sweep = 0.5 + 0.5 * std::sin(2.0 * kPi * t / loopSeconds) * std::sin(2.0 * kPi * t / 2.0 + 0.7);
        // The sweep stays within 0 and 1, so the centre moves between 500 and 2000 Hz.
        double centre = 500.0 * std::pow(4.0, sweep);
        double n = pink.next();
        low.run(n, centre, 1.4);
        high.run(n, centre * 2.3, 2.0);
        double gust = 0.7 + 0.3 * std::sin(2.0 * kPi * t / 1.0 + 1.3) * std::sin(2.0 * kPi * t / loopSeconds);
        raw[i] = (low.band + 0.5 * high.band) * gust;
    }
    Samples out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(loop));
    for (size_t i = 0; i < fade; ++i) {
        double x = static_cast<double>(i) / fade;
        // At i = 0 the output is raw[loop], the sample that follows the loop's last one, so
        // playback runs on across the seam. The sine and cosine weights have squares that sum to
        // 1, which keeps the loudness of the noise steady through the fade.
        out[i] = raw[i] * std::sin(0.5 * kPi * x) + raw[loop + i] * std::cos(0.5 * kPi * x);
    }
    return out;
}

}  // namespace

std::vector<Effect> renderEffects() {
    std::vector<Effect> effects = {
        {"select1", select1()},
        {"select2", select2()},
        {"foot", foot()},
        {"block_clash", blockClash()},
        {"jump1", jump(300.0, 700.0, 0.0)},
        {"jump2", jump(450.0, 1050.0, 0.6)},
        {"miss", miss()},
        {"ouch", ouch()},
        {"wind", wind()},
    };
    for (Effect& e : effects) {
        // Saturation has to come before normalising, since it changes the peak.
        if (e.name == "block_clash") saturate(e.samples, 2.5);
        // The level is picked by name: renaming "foot" or "wind" here would give it the general
        // effect peak.
        double peak = e.name == "foot" ? kFootPeakDb : e.name == "wind" ? kWindPeakDb : kEffectPeakDb;
        normalise(e.samples, peak);
    }
    return effects;
}

}  // namespace soundgen
