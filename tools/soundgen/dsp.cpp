/*
 * Supplies the per-sample arithmetic that the voices and effects are built from. Callers keep one
 * small state object per sound and call it once per output sample, in order, because phases,
 * filter memories and delay positions move on with each call. The envelope is the exception: it is
 * computed from the time alone and can be asked for any moment.
 */
#include "dsp.h"

#include <algorithm>

namespace soundgen {

double midiToHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

namespace {
constexpr int kSineTableSize = 4096;

// The one extra entry lets index 4095 interpolate towards the end of the turn.
struct SineTable {
    double values[kSineTableSize + 1];
    SineTable() {
        for (int i = 0; i <= kSineTableSize; ++i) values[i] = std::sin(2.0 * kPi * i / kSineTableSize);
    }
};
}  // namespace

double sinTurns(double turns) {
    static const SineTable table;
    // Taking off the floor wraps negative turns as well: -0.25 becomes 0.75, position 3072, where
    // the sine is -1.
    double position = (turns - std::floor(turns)) * kSineTableSize;
    int index = static_cast<int>(position);
    double frac = position - index;
    return table.values[index] + (table.values[index + 1] - table.values[index]) * frac;
}

namespace {
// Correction for a step of height 2 at the phase wrap, spread over one sample on either side. With
// t = 0 it returns -1, so a saw starts at -1 + 1 = 0, the middle of its jump.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

void Oscillator::advance(double hz) {
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
}

double Oscillator::sine(double hz) {
    double v = sinTurns(phase);
    advance(hz);
    return v;
}

double Oscillator::saw(double hz) {
    // The cap of 0.5 keeps the two corrected zones from overlapping.
    double dt = std::min(hz / kSampleRate, 0.5);
    double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
    advance(hz);
    return v;
}

double Oscillator::pulse(double hz, double width) {
    double dt = std::min(hz / kSampleRate, 0.5);
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    // Moves the falling edge, at phase == width, to the wrap point where polyBlep expects a step.
    double shifted = phase + (1.0 - width);
    shifted -= std::floor(shifted);
    v -= polyBlep(shifted, dt);
    advance(hz);
    return v;
}

double Oscillator::triangle(double hz) {
    double v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    advance(hz);
    return v;
}

void Svf::run(double input, double cutoffHz, double q) {
    // The tangent is costly, so coefficients are kept until q changes or the cutoff moves by over
    // 0.2%, which is 2 Hz at 1000 Hz. The initial -1 values force the first computation.
    if (q != lastQ || std::fabs(cutoffHz - lastCutoff) > 0.002 * lastCutoff) {
        lastCutoff = cutoffHz;
        lastQ = q;
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 19845 Hz.
        double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate) / kSampleRate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double v3 = input - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
}

double OnePole::lowpass(double input, double cutoffHz) {
    double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate);
    state += a * (input - state);
    return state;
}

double Envelope::level(double t, double gate) const {
    auto held = [this](double time) {
        if (time < attack) return time / attack;
        return sustain + (1.0 - sustain) * std::exp(-(time - attack) / decay);
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    double x = (t - gate) / release;
    if (x >= 1.0) return 0;
    double fall = 1.0 - x;
    // The release starts from the level reached at the gate, even inside the attack: a gate at
    // half the attack time falls from 0.5.
    return held(gate) * fall * fall * fall;
}

PingPongDelay::PingPongDelay(int delaySamples, double feedbackAmount, double dampingHz)
    : left(static_cast<size_t>(delaySamples), 0.0),
      right(static_cast<size_t>(delaySamples), 0.0),
      feedback(feedbackAmount),
      damping(dampingHz) {}

void PingPongDelay::process(double input, double& outL, double& outR) {
    outL = left[pos];
    outR = right[pos];
    // Both outputs were read above, before either line is overwritten. Input enters the left line
    // only, so the first echo is left, the next right, each a full delay apart.
    left[pos] = input + feedback * toneR.lowpass(outR, damping);
    right[pos] = feedback * toneL.lowpass(outL, damping);
    if (++pos == left.size()) pos = 0;
}

namespace {
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
}  // namespace

Reverb::Reverb(double roomSize, double damping) : feedback(roomSize), damp(damping) {
    for (int side = 0; side < 2; ++side) {
        // The right side's buffers are 23 samples longer, so one mono input gives two different
        // tails.
        for (int i = 0; i < 8; ++i) combs[side][i].buf.assign(kCombTuning[i] + side * kStereoSpread, 0.0);
        for (int i = 0; i < 4; ++i) allpasses[side][i].buf.assign(kAllpassTuning[i] + side * kStereoSpread, 0.0);
    }
}

void Reverb::process(double input, double& outL, double& outR) {
    double out[2];
    for (int side = 0; side < 2; ++side) {
        double sum = 0;
        for (Comb& c : combs[side]) {
            double y = c.buf[c.pos];
            // A larger damp keeps more of the old store, so high frequencies die sooner on each
            // trip round the comb.
            c.store = y * (1.0 - damp) + c.store * damp;
            c.buf[c.pos] = input + c.store * feedback;
            if (++c.pos == c.buf.size()) c.pos = 0;
            sum += y;
        }
        for (Allpass& a : allpasses[side]) {
            double b = a.buf[a.pos];
            a.buf[a.pos] = sum + b * 0.5;
            if (++a.pos == a.buf.size()) a.pos = 0;
            sum = b - sum;
        }
        out[side] = sum;
    }
    outL = out[0];
    outR = out[1];
}

}  // namespace soundgen
