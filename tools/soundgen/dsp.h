// Building blocks of the synthesiser: oscillators, noise, envelopes, filters,
// a ping-pong delay and a small plate-like reverb. Everything runs at 44.1 kHz
// in double precision so that a build on any compiler gives the same samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

double midiToHz(double midiNote);

// sin(2 pi turns) from a table: oscillators call it millions of times.
double sinTurns(double turns);
double dbToGain(double db);

// xorshift: cheap, seeded, identical on every platform.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    double white() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) * (2.0 / 16777216.0) - 1.0;
    }
};

// Paul Kellet's economy pink filter over white noise.
struct PinkNoise {
    Noise white;
    double b0 = 0, b1 = 0, b2 = 0;
    explicit PinkNoise(uint32_t seed) : white(seed) {}
    double next() {
        double w = white.white();
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        return (b0 + b1 + b2 + w * 0.1848) * 0.25;
    }
};

// Band-limited with polyBLEP so high leads do not alias into the mix.
struct Oscillator {
    double phase = 0;
    double sine(double hz);
    double saw(double hz);
    double pulse(double hz, double width);
    double triangle(double hz);
    void advance(double hz);
};

// Zero-delay-feedback state-variable filter: stable under fast cutoff sweeps.
struct Svf {
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    double lastCutoff = -1, lastQ = -1, a1 = 0, a2 = 0, a3 = 0, k = 0;  // coefficients of the last settings
    void run(double input, double cutoffHz, double q);
};

struct OnePole {
    double state = 0;
    double lowpass(double input, double cutoffHz);
    double highpass(double input, double cutoffHz) { return input - lowpass(input, cutoffHz); }
};

// Attack, exponential decay towards sustain, then a release that reaches
// exactly zero so a truncated note never ends on a step.
struct Envelope {
    double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.1;
    double level(double t, double gate) const;
    double length(double gate) const { return gate + release; }
};

// Mono send in, stereo out; echoes bounce between the sides.
struct PingPongDelay {
    std::vector<double> left, right;
    size_t pos = 0;
    double feedback, damping;
    OnePole toneL, toneR;
    PingPongDelay(int delaySamples, double feedbackAmount, double dampingHz);
    void process(double input, double& outL, double& outR);
};

// Freeverb-style: parallel damped combs into series allpasses, per side.
struct Reverb {
    struct Comb {
        std::vector<double> buf;
        size_t pos = 0;
        double store = 0;
    };
    struct Allpass {
        std::vector<double> buf;
        size_t pos = 0;
    };
    Comb combs[2][8];
    Allpass allpasses[2][4];
    double feedback, damp;
    Reverb(double roomSize, double damping);
    void process(double input, double& outL, double& outR);
};

}  // namespace soundgen
