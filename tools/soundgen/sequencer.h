// The step sequencer: 16 steps a bar on a fixed sample grid. A song is a list
// of note events, each on the base layer or on the light layer; both layers
// are rendered from the same events and grid, so a pair stays in step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "instruments.h"

namespace soundgen {

enum class Layer { Base, Light };

struct NoteEvent {
    Instrument instrument;
    Layer layer;
    int64_t step;      // sixteenth from the loop start
    double gateSteps;  // how many steps the note is held
    double midi;
    double velocity;
};

// Per-instrument placement in the mix.
struct Channel {
    double gain = 0.5;
    double pan = 0.0;  // -1 left .. 1 right
    double delaySend = 0.0;
    double reverbSend = 0.0;
};

struct Chord {
    int root;                  // MIDI note of the chord's root, around octave 4
    std::array<int, 4> tones;  // semitones above the root
    int toneCount;
    int bass;  // MIDI note the bass plays as "root", around octave 2
};

Chord majorChord(int root);
Chord minorChord(int root);
Chord slashChord(Chord chord, int bass);  // the same chord over another bass note
int noteNumber(const std::string& name);  // "A4" = 69, "C#5", "Bb3"

struct Song {
    std::string name;
    double bpm = 120;
    int bars = 32;
    std::vector<NoteEvent> events;
    std::array<Channel, kInstrumentCount> channels{};
    double delaySteps = 3;  // a dotted eighth
    double delayFeedback = 0.35;
    double reverbRoom = 0.82;
    double reverbDamp = 0.3;

    double stepSamples() const { return kSecondsPerMinute * 44100.0 / (bpm * 4.0); }
    int64_t stepStart(int64_t step) const;
    int64_t loopSamples() const { return stepStart(static_cast<int64_t>(bars) * 16); }
    Channel& channel(Instrument i) { return channels[static_cast<size_t>(i)]; }
    const Channel& channel(Instrument i) const { return channels[static_cast<size_t>(i)]; }

    static constexpr double kSecondsPerMinute = 60.0;
};

// Writes patterns into a song. Every pattern starts at the top of a bar and
// may run on over several bars.
class Composer {
public:
    explicit Composer(Song& song) : song_(song) {}

    // One character a step: 'X' accent, 'x' hit, 'o' ghost, '.' nothing.
    void drums(Instrument instrument, Layer layer, int bar, const char* hits, double velocity = 1.0);

    // Space-separated tokens, one a step: a note name, '.' rest, '-' hold.
    void melody(Instrument instrument, Layer layer, int bar, const char* tokens, double velocity = 1.0,
                int transpose = 0);

    // One character a step over the chord's bass note: 'r' root, '5' fifth,
    // 'o' octave, '3' the chord's third, '7' minor seventh, '.' rest, '-' hold.
    void bassLine(Instrument instrument, Layer layer, int bar, const Chord& chord, const char* steps,
                  double velocity = 1.0);

    // One character a step, '0'-'9' indexing the chord's tones climbing over
    // octaves from `octaveShift` above the chord's root; '.' rest, '-' hold.
    void arpeggio(Instrument instrument, Layer layer, int bar, const Chord& chord, const char* steps,
                  int octaveShift = 0, double velocity = 1.0);

    // The chord's tones held for `bars` bars.
    void hold(Instrument instrument, Layer layer, int bar, int bars, const Chord& chord, int octaveShift = 0,
              double velocity = 1.0);

private:
    void add(Instrument instrument, Layer layer, int64_t step, double gate, double midi, double velocity);
    Song& song_;
};

struct StereoBuffer {
    std::vector<float> left, right;
};

struct RenderedSong {
    StereoBuffer base, light;
};

struct StereoMix;

// Renders one layer, with its delay and reverb tails wrapped onto the loop's
// start; levelLayers (mixdown.h) then levels a song's two layers together.
StereoMix renderLayer(const Song& song, Layer layer);

}  // namespace soundgen
