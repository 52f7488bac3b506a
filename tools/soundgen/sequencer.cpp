/*
 * Turns step patterns into note events and renders one layer of a song as a stereo loop. The
 * Composer methods append to the song's event list, counting sixteen steps to a bar. renderLayer
 * then plays the chosen layer's events into dry and send buses, runs delay and reverb over the
 * sends, and folds what rings past the loop's end back onto its start. Until that last step the
 * buses are longer than the loop by a fixed tail.
 */
#include "sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "dsp.h"
#include "mixdown.h"

namespace soundgen {

// The tones are semitones above the root. With a count of 3, arpeggio and hold use only the first
// three, and the bass sits two octaves below the root.
Chord majorChord(int root) { return Chord{root, {0, 4, 7, 12}, 3, root - 24}; }
Chord minorChord(int root) { return Chord{root, {0, 3, 7, 12}, 3, root - 24}; }

Chord slashChord(Chord chord, int bass) {
    chord.bass = bass;
    return chord;
}

// Middle C, "C4", is 60: 12 * (4 + 1) + 0. "Bb3" is 12 * 4 + 11 - 1 = 58. The octave is required,
// as std::stoi throws when no number follows the letter and accidental.
int noteNumber(const std::string& name) {
    static constexpr int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("bad note " + name);
    int pc = kPitchClass[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++pc;
        ++pos;
    } else if (name[pos] == 'b') {
        --pc;
        ++pos;
    }
    int octave = std::stoi(name.substr(pos));
    return 12 * (octave + 1) + pc;
}

// Rounds from the song's start rather than adding up rounded steps, so a fractional step length
// never drifts: each start is within half a sample of its exact place.
int64_t Song::stepStart(int64_t step) const {
    return static_cast<int64_t>(std::llround(static_cast<double>(step) * stepSamples()));
}

void Composer::add(Instrument instrument, Layer layer, int64_t step, double gate, double midi, double velocity) {
    song_.events.push_back(NoteEvent{instrument, layer, step, gate, midi, velocity});
}

void Composer::drums(Instrument instrument, Layer layer, int bar, const char* hits, double velocity) {
    int64_t step = static_cast<int64_t>(bar) * 16;
    for (const char* c = hits; *c; ++c) {
        if (*c == ' ' || *c == '|') continue;
        // Any other character is a rest, which adds no event but still takes up a step.
        double v = *c == 'X' ? 1.0 : *c == 'x' ? 0.78 : *c == 'o' ? 0.45 : 0.0;
        if (v > 0) add(instrument, layer, step, 1.0, 60, v * velocity);
        ++step;
    }
}

namespace {
// Applies '-' holds to the most recent note of this pattern.
struct HeldNotes {
    std::vector<size_t> lastNotes;
    void extend(Song& song) {
        for (size_t i : lastNotes) song.events[i].gateSteps += 1.0;
    }
};
}  // namespace

// Tokens are parted by whitespace, so a bar line must stand alone. "C4 - - ." is one note with a
// gate of three steps, then a rest, four steps in all.
void Composer::melody(Instrument instrument, Layer layer, int bar, const char* tokens, double velocity, int transpose) {
    std::istringstream in(tokens);
    std::string token;
    int64_t step = static_cast<int64_t>(bar) * 16;
    HeldNotes held;
    while (in >> token) {
        if (token == "|") continue;
        if (token == "-") {
            held.extend(song_);
        } else if (token == ".") {
            held.lastNotes.clear();
        } else {
            add(instrument, layer, step, 1.0, noteNumber(token) + transpose, velocity);
            held.lastNotes = {song_.events.size() - 1};
        }
        ++step;
    }
}

// Only '3' follows the chord's quality, 4 semitones for major and 3 for minor; the other intervals
// are fixed. They count from the chord's bass, so a slash chord moves the whole line.
void Composer::bassLine(Instrument instrument, Layer layer, int bar, const Chord& chord, const char* steps,
                        double velocity) {
    int64_t step = static_cast<int64_t>(bar) * 16;
    HeldNotes held;
    for (const char* c = steps; *c; ++c) {
        int interval = -1;
        switch (*c) {
            case 'r':
                interval = 0;
                break;
            case '3':
                interval = chord.tones[1];
                break;
            case '5':
                interval = 7;
                break;
            case '7':
                interval = 10;
                break;
            case 'o':
                interval = 12;
                break;
            case '-':
                held.extend(song_);
                break;
            case ' ':
            case '|':
                // Continues the for loop, not just the switch, so spacing takes up no step.
                continue;
            default:
                held.lastNotes.clear();
                break;
        }
        if (interval >= 0) {
            add(instrument, layer, step, 1.0, chord.bass + interval, velocity);
            held.lastNotes = {song_.events.size() - 1};
        }
        ++step;
    }
}

void Composer::arpeggio(Instrument instrument, Layer layer, int bar, const Chord& chord, const char* steps,
                        int octaveShift, double velocity) {
    int64_t step = static_cast<int64_t>(bar) * 16;
    HeldNotes held;
    for (const char* c = steps; *c; ++c) {
        if (*c == ' ' || *c == '|') continue;
        if (*c >= '0' && *c <= '9') {
            int index = *c - '0';
            // Digits past the chord's last tone climb into the next octave: with three tones, '4'
            // is octave 1 and tone 1, so a major chord on 60 gives 60 + 4 + 12 = 76.
            int octave = index / chord.toneCount;
            int tone = chord.tones[static_cast<size_t>(index % chord.toneCount)];
            add(instrument, layer, step, 1.0, chord.root + tone + 12 * (octave + octaveShift), velocity);
            held.lastNotes = {song_.events.size() - 1};
        } else if (*c == '-') {
            held.extend(song_);
        } else {
            held.lastNotes.clear();
        }
        ++step;
    }
}

void Composer::hold(Instrument instrument, Layer layer, int bar, int bars, const Chord& chord, int octaveShift,
                    double velocity) {
    for (int i = 0; i < chord.toneCount; ++i) {
        add(instrument, layer, static_cast<int64_t>(bar) * 16, bars * 16.0,
            chord.root + chord.tones[static_cast<size_t>(i)] + 12 * octaveShift, velocity);
    }
}

namespace {

constexpr double kTailSeconds = 6.0;

struct LayerBuses {
    std::vector<double> left, right, delaySend, reverbSend;
    explicit LayerBuses(size_t n) : left(n, 0.0), right(n, 0.0), delaySend(n, 0.0), reverbSend(n, 0.0) {}
};

// An FNV-1a hash of the song's name, mixed with the event's index, so every run gives a note the
// same seed. Inserting an event shifts the index, and so the seed, of those after it.
uint32_t seedFor(const std::string& name, size_t index) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h ^ static_cast<uint32_t>(index * 2654435761u);
}

void mixVoice(const std::vector<double>& voice, int64_t start, double gainL, double gainR, const Channel& ch,
              LayerBuses& buses) {
    // The start must lie within the bus, since the room left is an unsigned difference. A voice
    // that outlasts the bus is cut at its end.
    size_t n = std::min(voice.size(), buses.left.size() - static_cast<size_t>(start));
    for (size_t i = 0; i < n; ++i) {
        size_t at = static_cast<size_t>(start) + i;
        double s = voice[i] * ch.gain;
        buses.left[at] += s * gainL;
        buses.right[at] += s * gainR;
        buses.delaySend[at] += s * ch.delaySend;
        buses.reverbSend[at] += s * ch.reverbSend;
    }
}

void renderEvents(const Song& song, Layer layer, LayerBuses& buses) {
    VoiceRenderer voices;
    double stepSeconds = song.stepSamples() / kSampleRate;
    // The index runs over the events of both layers, so a note's seed doesn't depend on which
    // layer is being rendered.
    for (size_t index = 0; index < song.events.size(); ++index) {
        const NoteEvent& e = song.events[index];
        if (e.layer != layer) continue;
        const Channel& ch = song.channel(e.instrument);
        // The tremolo rate, bpm / 15, is four cycles a beat: 8 Hz at 120 bpm.
        VoiceRequest request{
            e.instrument, e.midi, e.gateSteps * stepSeconds, e.velocity, song.bpm / 15.0, seedFor(song.name, index), 0};
        int64_t start = song.stepStart(e.step);
        if (isWide(e.instrument)) {
            // Each side is mixed before the next render, which may overwrite the returned buffer.
            // A wide voice goes hard left and hard right, and its channel's pan is not used.
            mixVoice(voices.render(request), start, 1.0, 0.0, ch, buses);
            request.side = 1;
            mixVoice(voices.render(request), start, 0.0, 1.0, ch, buses);
        } else {
            // Constant-power pan, scaled so that the centre is unity: pan 0 gives 1.0 on both
            // sides, pan -1 gives about 1.41 on the left and 0 on the right.
            double angle = (ch.pan + 1.0) * kPi / 4.0;
            mixVoice(voices.render(request), start, std::cos(angle) * std::sqrt(2.0), std::sin(angle) * std::sqrt(2.0),
                     ch, buses);
        }
    }
}

void applyEffects(const Song& song, LayerBuses& buses) {
    PingPongDelay delay(static_cast<int>(std::llround(song.delaySteps * song.stepSamples())), song.delayFeedback,
                        3500.0);
    Reverb reverb(song.reverbRoom, song.reverbDamp);
    constexpr double kReverbInput = 0.03;
    // Runs over the tail as well as the loop, so echoes and reverb can ring out after the last
    // note. A quarter of the summed echoes also feeds the reverb.
    for (size_t i = 0; i < buses.left.size(); ++i) {
        double dl, dr, rl, rr;
        delay.process(buses.delaySend[i], dl, dr);
        reverb.process((buses.reverbSend[i] + 0.25 * (dl + dr)) * kReverbInput, rl, rr);
        buses.left[i] += dl + rl;
        buses.right[i] += dr + rr;
    }
}

// Whatever rings past the loop's end sounds again over its start.
void wrapTail(std::vector<double>& channel, size_t loop) {
    size_t tail = channel.size() - loop;
    size_t fade = static_cast<size_t>(kSampleRate / 2);
    for (size_t i = 0; i < tail; ++i) {
        // The last half second of the tail fades linearly towards zero, so a sound still ringing
        // there doesn't stop with a click in the middle of the loop's start.
        double fadeOut = i + fade >= tail ? static_cast<double>(tail - i) / fade : 1.0;
        channel[i] += channel[loop + i] * fadeOut;
    }
    channel.resize(loop);
}

}  // namespace

// Effects must run before the wrap, while the tail is still there to hold their ringing. The
// length comes from the song alone, so both layers match sample for sample, as levelLayers needs.
StereoMix renderLayer(const Song& song, Layer layer) {
    size_t loop = static_cast<size_t>(song.loopSamples());
    LayerBuses buses(loop + static_cast<size_t>(kTailSeconds * kSampleRate));
    renderEvents(song, layer, buses);
    applyEffects(song, buses);
    wrapTail(buses.left, loop);
    wrapTail(buses.right, loop);
    return StereoMix{std::move(buses.left), std::move(buses.right)};
}

}  // namespace soundgen
