/*
 * Renders one note at a time into a mono buffer, choosing a synthesis routine by instrument.
 * VoiceRenderer::render is the way in: pads combine a cached shape with saws detuned from the
 * seed, drums are made afresh for each note, and the other pitched voices are kept in a cache of
 * finished notes. Velocity is applied last, as a plain gain. Drums and the bell have their own
 * decay and a faded tail, while the remaining voices follow an Envelope driven by the gate time.
 * Pads and drums share one scratch buffer, so such a result lasts only until it is next rendered
 * into.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>

#include "dsp.h"

namespace soundgen {

namespace {

// Every voice writes each of its samples, so a buffer reused from note to
// note is only sized, never cleared first.
using Samples = std::vector<double>;

// Rounds up, so a fractional last sample still gets a place in the buffer.
int samplesFor(double seconds) { return static_cast<int>(std::ceil(seconds * kSampleRate)); }

// Drums stop at a fixed length; a short fade keeps the cut silent.
void fadeTail(Samples& out, double seconds) {
    int n = static_cast<int>(out.size());
    int fade = std::min(n, samplesFor(seconds));
    // Works backwards from the end: the last sample is multiplied by 0 and earlier ones by
    // steadily more. A buffer shorter than the fade is faded over its whole length.
    for (int i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<double>(i) / fade;
}

void kick(const VoiceRequest& r, Samples& out, bool soft) {
    double length = soft ? 0.40 : 0.45;
    out.resize(samplesFor(length));
    Oscillator body;
    Noise noise(r.seed);
    OnePole clickTone;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch drop makes the punch: the hard kick falls from 165 Hz to 45 Hz, the soft one
        // more slowly from 112 Hz to 42 Hz.
        double hz = soft ? 42.0 + 70.0 * std::exp(-t / 0.045) : 45.0 + 120.0 * std::exp(-t / 0.028);
        double amp = std::exp(-t / (soft ? 0.16 : 0.22));
        double attack = std::min(1.0, t / 0.0015);
        double click = clickTone.lowpass(noise.white(), soft ? 1500.0 : 4000.0) * std::exp(-t / 0.004);
        // The phase is read before it is advanced, so the body starts at a zero crossing, and the
        // 1.5 ms attack also silences the first click sample.
        out[i] = attack * (amp * sinTurns(body.phase) * 0.95 + click * (soft ? 0.15 : 0.4));
        body.advance(hz);
    }
    fadeTail(out, 0.03);
}

void snare(const VoiceRequest& r, Samples& out) {
    out.resize(samplesFor(0.30));
    Oscillator tone;
    Noise noise(r.seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double body = sinTurns(tone.phase) * std::exp(-t / 0.05) * 0.55;
        // Starts at 240 Hz and settles at 180 Hz within a few hundredths of a second.
        tone.advance(180.0 + 60.0 * std::exp(-t / 0.01));
        filter.run(noise.white(), 3500.0, 0.7);
        // The noise outlasts the tone, 90 ms against 50 ms of decay time, so the snare ends on its
        // rattle.
        double rattle = (filter.band * 0.8 + filter.high * 0.4) * std::exp(-t / 0.09);
        out[i] = std::min(1.0, t / 0.001) * (body + rattle);
    }
    fadeTail(out, 0.03);
}

void clap(const VoiceRequest& r, Samples& out) {
    out.resize(samplesFor(0.35));
    Noise noise(r.seed);
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env = 0;
        // Three strikes 11 ms apart. Each has fallen to about 0.11 when the next arrives, and
        // taking the maximum instead of the sum keeps the envelope from rising above 1.
        for (int burst = 0; burst < 3; ++burst) {
            double tb = t - burst * 0.011;
            if (tb >= 0) env = std::max(env, std::exp(-tb / 0.005));
        }
        // The tail starts with the third strike at 22 ms but at 0.7, so it takes over about 2 ms
        // later, once the strike has dropped below it.
        if (t > 0.022) env = std::max(env, 0.7 * std::exp(-(t - 0.022) / 0.09));
        filter.run(noise.white(), 1300.0, 1.4);
        out[i] = filter.band * env * 1.6;
    }
    fadeTail(out, 0.03);
}

// Six detuned square waves as in the classic drum machines, for a metal edge.
double metal(Oscillator (&oscs)[6], double scale) {
    static constexpr double kRatios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
        // Plain squares without the polyBLEP correction, read straight from the phase. The sum of
        // six is divided by 6 to stay within -1 and 1.
        sum += oscs[k].phase < 0.5 ? 1.0 : -1.0;
        oscs[k].advance(kRatios[k] * scale);
    }
    return sum / 6.0;
}

// Closed and open hats differ only in decay and length; the caller passes both, and length should
// span several decays so that the fade has little left to cut.
void hat(const VoiceRequest& r, Samples& out, double decay, double length) {
    out.resize(samplesFor(length));
    Noise noise(r.seed);
    Oscillator oscs[6];
    Svf high;
    Svf presence;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double source = noise.white() * 0.6 + metal(oscs, 1.7) * 0.5;
        high.run(source, 7500.0, 0.8);
        // Takes the high-pass output of this same sample, so high must run first. The second
        // filter adds a peak around 10 kHz to what the first lets through.
        presence.run(high.high, 10000.0, 0.9);
        out[i] = std::min(1.0, t / 0.0008) * (high.high * 0.6 + presence.band * 0.6) * std::exp(-t / decay);
    }
    fadeTail(out, 0.015);
}

void ride(const VoiceRequest& r, Samples& out) {
    out.resize(samplesFor(1.0));
    Noise noise(r.seed);
    Oscillator oscs[6];
    Svf band;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double source = metal(oscs, 2.6) * 0.7 + noise.white() * 0.3;
        band.run(source, 5200.0, 1.2);
        // Two decays that add up to 1 at the start: a quick ping and a quiet wash. After 0.2 s the
        // ping is nearly gone and the level is about 0.18.
        double env = 0.25 * std::exp(-t / 0.5) + 0.75 * std::exp(-t / 0.05);
        out[i] = std::min(1.0, t / 0.001) * (band.band + band.high * 0.3) * env;
    }
    fadeTail(out, 0.1);
}

void shaker(const VoiceRequest& r, Samples& out) {
    out.resize(samplesFor(0.12));
    Noise noise(r.seed);
    Svf band;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        band.run(noise.white(), 6500.0, 0.9);
        // A 12 ms rise, much slower than the other drums have, gives a swish instead of a hit. The
        // two branches meet at 1.
        double env = t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.035);
        out[i] = (band.band + band.high * 0.5) * env;
    }
    fadeTail(out, 0.02);
}

struct Tone {
    double hz;
    double gate;
    double length;
    Envelope env;
};

// The length is the gate plus the envelope's release, so the buffer ends where the level reaches
// zero.
Tone toneFor(const VoiceRequest& r, Envelope env) {
    return Tone{midiToHz(r.midi), r.gateSeconds, env.length(r.gateSeconds), env};
}

double detuneCents(uint32_t seed, int index, double spread) {
    // A fresh generator for each seed and index makes the draw repeatable and independent of call
    // order. The unsigned arithmetic may wrap, which is well defined. The result lies between
    // -spread and spread.
    Noise n(seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 17u);
    return n.white() * spread;
}

void bass(const VoiceRequest& r, Samples& out) {
    Tone tone = toneFor(r, Envelope{0.003, 0.18, 0.65, 0.04});
    out.resize(samplesFor(tone.length));
    Oscillator tri, saw;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double source = tri.triangle(tone.hz) * 0.8 + saw.saw(tone.hz) * 0.45;
        // The cutoff drops from 1760 Hz to 260 Hz, which gives each note a plucked start.
        filter.run(source, 260.0 + 1500.0 * std::exp(-t / 0.07), 1.1);
        out[i] = filter.low * tone.env.level(t, tone.gate);
    }
}

void subBass(const VoiceRequest& r, Samples& out) {
    Tone tone = toneFor(r, Envelope{0.015, 0.4, 0.85, 0.12});
    out.resize(samplesFor(tone.length));
    Oscillator osc;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double s = sinTurns(osc.phase);
        // The second harmonic is taken from the same phase, so it cannot drift against the
        // fundamental; sinTurns wraps values above 1.
        double warm = sinTurns(2.0 * osc.phase) * 0.18;
        osc.advance(tone.hz);
        out[i] = (s + warm) * tone.env.level(t, tone.gate);
    }
}

Envelope padEnvelope(bool strings) { return strings ? Envelope{0.25, 0.8, 0.85, 0.5} : Envelope{0.45, 1.2, 0.8, 0.7}; }

// Computes the parts of a pad that do not depend on its pitch or seed, so that notes of equal gate
// and side can share them. Anything added here that reads another field of the request must also
// go into PadKey.
PadShape shapePad(const VoiceRequest& r, bool strings) {
    Tone tone = toneFor(r, padEnvelope(strings));
    size_t n = static_cast<size_t>(samplesFor(tone.length));
    PadShape shape{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    Oscillator lfo;
    // Each step in side shifts the vibrato by a quarter turn, so left and right do not waver
    // together.
    lfo.phase = r.side * 0.25;
    double cutoff = strings ? 2800.0 : 2000.0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        shape.vibrato[i] = strings ? std::pow(2.0, 0.06 * lfo.sine(5.0) / 12.0) : 1.0;
        // Drifts by 15% either way about every 3.3 s: 2380 to 3220 Hz for strings.
        shape.cutoff[i] = cutoff * (1.0 + 0.15 * std::sin(2.0 * kPi * 0.3 * t + r.side));
        shape.level[i] = tone.env.level(t, tone.gate);
    }
    return shape;
}

// Detuned saws with a slow attack; the two sides get different detunes.
void pad(const VoiceRequest& r, Samples& out, bool strings, const PadShape& shape) {
    // The length comes from the shape, so shape must have been made for the same gate and the same
    // strings flag.
    out.resize(shape.level.size());
    constexpr int kSaws = 3;
    Oscillator saws[kSaws];
    double hz[kSaws];
    double root = midiToHz(r.midi);
    for (int k = 0; k < kSaws; ++k) {
        // The side is mixed into the seed, and each saw lands up to 12 cents off pitch, or 9 for
        // strings.
        double cents = detuneCents(r.seed + static_cast<uint32_t>(r.side) * 977u, k, strings ? 9.0 : 12.0);
        hz[k] = root * std::pow(2.0, cents / 1200.0);
        // Maps the draw from -1..1 to a start phase in 0..1. The indices 11 and up, moved on by 5
        // for each side, keep these draws apart from the detune draws at 0 to 2.
        saws[k].phase = 0.5 + 0.5 * detuneCents(r.seed, k + 11 + r.side * 5, 1.0);
        saws[k].phase -= std::floor(saws[k].phase);
    }
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double sum = 0;
        for (int k = 0; k < kSaws; ++k) sum += saws[k].saw(hz[k] * shape.vibrato[i]);
        filter.run(sum / kSaws, shape.cutoff[i], 0.8);
        out[i] = filter.low * shape.level[i];
    }
}

void lead(const VoiceRequest& r, Samples& out) {
    Tone tone = toneFor(r, Envelope{0.004, 0.35, 0.7, 0.08});
    out.resize(samplesFor(tone.length));
    Oscillator a, b, sub, lfo;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // No vibrato for the first 0.18 s, then it grows to 0.18 semitones at 0.43 s, so short
        // notes stay straight.
        double depth = std::clamp((t - 0.18) / 0.25, 0.0, 1.0) * 0.18;
        double hz = tone.hz * std::pow(2.0, depth * lfo.sine(5.6) / 12.0);
        // The two saws sit about 7 cents above and below the note and beat slowly, with a quiet
        // square one octave down.
        double source = a.saw(hz * 1.004) * 0.5 + b.saw(hz * 0.996) * 0.5 + sub.pulse(hz * 0.5, 0.5) * 0.2;
        filter.run(source, 1100.0 + 3800.0 * std::exp(-t / 0.16), 1.3);
        out[i] = filter.low * tone.env.level(t, tone.gate);
    }
}

void arp(const VoiceRequest& r, Samples& out) {
    // With a sustain of 0 the note dies away by itself, however long the gate is.
    Tone tone = toneFor(r, Envelope{0.002, 0.11, 0.0, 0.03});
    out.resize(samplesFor(tone.length));
    Oscillator p, s;
    Svf filter;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double source = p.pulse(tone.hz, 0.3) * 0.6 + s.saw(tone.hz * 1.003) * 0.4;
        filter.run(source, 700.0 + 4500.0 * std::exp(-t / 0.05), 1.6);
        out[i] = filter.low * tone.env.level(t, tone.gate);
    }
}

void tremoloArp(const VoiceRequest& r, Samples& out) {
    Tone tone = toneFor(r, Envelope{0.01, 0.5, 0.5, 0.25});
    out.resize(samplesFor(tone.length));
    Oscillator tri, sine;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Swings between 0.1 and 1 and starts at full level on every note. A rate of 0 leaves the
        // level at 1.
        double tremolo = 0.55 + 0.45 * std::cos(2.0 * kPi * r.tremoloHz * t);
        double source = tri.triangle(tone.hz) * 0.6 + sine.sine(tone.hz * 2.0) * 0.4;
        out[i] = source * tremolo * tone.env.level(t, tone.gate);
    }
}

// Two-operator FM with an inharmonic ratio, plus a high partial: a bell.
void bell(const VoiceRequest& r, Samples& out) {
    double hz = midiToHz(r.midi);
    // The bell ignores the gate except for its length: it rings for 2.6 s beyond it, and a
    // negative gate counts as 0.
    double length = std::max(r.gateSeconds, 0.0) + 2.6;
    out.resize(samplesFor(length));
    Oscillator carrier, modulator, partial;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double index = 2.2 * std::exp(-t / 0.35);
        double m = sinTurns(modulator.phase) * index;
        modulator.advance(hz * 3.5);
        // The modulation index is in radians and sinTurns takes turns, hence the division by 2 pi:
        // the starting index of 2.2 shifts the phase by up to 0.35 turns. As the index decays, the
        // tone clears towards a plain sine.
        double c = sinTurns(carrier.phase + m / (2.0 * kPi));
        carrier.advance(hz);
        double high = partial.sine(hz * 2.76) * 0.25 * std::exp(-t / 0.4);
        double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.9);
        out[i] = (c + high) * env;
    }
    // The slow decay still leaves about 5% at 2.6 s, so a longer fade than the drums use is needed
    // to hide the end.
    fadeTail(out, 0.3);
}

void glass(const VoiceRequest& r, Samples& out) {
    Tone tone = toneFor(r, Envelope{0.012, 0.7, 0.45, 0.35});
    out.resize(samplesFor(tone.length));
    Oscillator carrier, modulator, tri, lfo;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The vibrato deepens over the first half second to 0.08 semitones.
        double hz = tone.hz * std::pow(2.0, 0.08 * lfo.sine(4.8) * std::min(1.0, t / 0.5) / 12.0);
        double m = sinTurns(modulator.phase) * (0.5 + 1.3 * std::exp(-t / 0.25));
        // A whole-number ratio keeps the overtones harmonic, unlike the 3.5 used for the bell.
        modulator.advance(hz * 2.0);
        double c = sinTurns(carrier.phase + m / (2.0 * kPi));
        carrier.advance(hz);
        out[i] = (c * 0.75 + tri.triangle(hz * 2.0) * 0.12) * tone.env.level(t, tone.gate);
    }
}

}  // namespace

bool isWide(Instrument instrument) { return instrument == Instrument::Pad || instrument == Instrument::StringPad; }

// The values for the two pads equal the releases in padEnvelope and must be changed along with
// them.
double releaseSeconds(Instrument instrument) {
    switch (instrument) {
        case Instrument::Pad:
            return 0.7;
        case Instrument::StringPad:
            return 0.5;
        default:
            return 0.1;
    }
}

namespace {

// Every voice but the pads, which need their shape.
void renderPlain(const VoiceRequest& r, std::vector<double>& out) {
    switch (r.instrument) {
        case Instrument::Kick:
            kick(r, out, false);
            break;
        case Instrument::SoftKick:
            kick(r, out, true);
            break;
        case Instrument::Snare:
            snare(r, out);
            break;
        case Instrument::Clap:
            clap(r, out);
            break;
        case Instrument::ClosedHat:
            hat(r, out, 0.022, 0.09);
            break;
        case Instrument::OpenHat:
            hat(r, out, 0.11, 0.35);
            break;
        case Instrument::Ride:
            ride(r, out);
            break;
        case Instrument::Shaker:
            shaker(r, out);
            break;
        case Instrument::Bass:
            bass(r, out);
            break;
        case Instrument::SubBass:
            subBass(r, out);
            break;
        case Instrument::Lead:
            lead(r, out);
            break;
        case Instrument::Arp:
            arp(r, out);
            break;
        case Instrument::TremoloArp:
            tremoloArp(r, out);
            break;
        case Instrument::Bell:
            bell(r, out);
            break;
        case Instrument::Glass:
            glass(r, out);
            break;
        // These give an empty buffer. render sends both pads elsewhere before it gets here.
        case Instrument::Pad:
        case Instrument::StringPad:
        case Instrument::Count:
            out.clear();
            break;
    }
}

// The drums' noise and the pads' detune come from the note's seed.
bool soundsTheSameEachTime(Instrument instrument) {
    // True only for voices that read neither the seed nor the side, since neither is part of
    // NoteKey. An instrument not listed is rendered anew each time, which is slower but cannot
    // return a stale note.
    switch (instrument) {
        case Instrument::Bass:
        case Instrument::SubBass:
        case Instrument::Lead:
        case Instrument::Arp:
        case Instrument::TremoloArp:
        case Instrument::Bell:
        case Instrument::Glass:
            return true;
        default:
            return false;
    }
}

void applyVelocity(std::vector<double>& samples, double velocity) {
    for (double& s : samples) s *= velocity;
}

}  // namespace

const PadShape& VoiceRenderer::padShape(const VoiceRequest& request, bool strings) {
    // Pitch, seed and velocity are left out because shapePad's result does not depend on them, so
    // the notes of a chord with one gate share a single shape per side.
    PadKey key{strings, request.side, request.gateSeconds};
    auto found = padShapes_.find(key);
    if (found == padShapes_.end()) found = padShapes_.emplace(key, shapePad(request, strings)).first;
    return found->second;
}

// The reference points into the renderer. For pads and drums it is scratch_, which the next pad or
// drum overwrites, so use or copy the samples before rendering again.
const std::vector<double>& VoiceRenderer::render(const VoiceRequest& request) {
    if (isWide(request.instrument)) {
        bool strings = request.instrument == Instrument::StringPad;
        pad(request, scratch_, strings, padShape(request, strings));
        applyVelocity(scratch_, request.velocity);
        return scratch_;
    }
    if (!soundsTheSameEachTime(request.instrument)) {
        renderPlain(request, scratch_);
        applyVelocity(scratch_, request.velocity);
        return scratch_;
    }
    // Velocity belongs in the key because the stored samples are already scaled by it. Gate times
    // have to match too, since they set the length and the envelope.
    NoteKey key{request.instrument, request.midi, request.gateSeconds, request.velocity, request.tremoloHz};
    auto found = notes_.find(key);
    if (found == notes_.end()) {
        found = notes_.emplace(key, std::vector<double>()).first;
        // Rendered straight into the cache entry and scaled once; later hits return it as it is,
        // so velocity is not applied twice.
        renderPlain(request, found->second);
        applyVelocity(found->second, request.velocity);
    }
    return found->second;
}

}  // namespace soundgen
