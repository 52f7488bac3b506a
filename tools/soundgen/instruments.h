// The voices of the music: each renders one note, dry and mono (or one side of
// a wide voice), into a buffer that the sequencer then pans and sends.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace soundgen {

enum class Instrument {
    Kick,
    SoftKick,
    Snare,
    Clap,
    ClosedHat,
    OpenHat,
    Ride,
    Shaker,
    Bass,
    SubBass,
    Pad,
    StringPad,
    Lead,
    Arp,
    TremoloArp,
    Bell,
    Glass,
    Count
};

constexpr int kInstrumentCount = static_cast<int>(Instrument::Count);

struct VoiceRequest {
    Instrument instrument;
    double midi;         // pitch; drums ignore it
    double gateSeconds;  // how long the note is held
    double velocity;     // 0..1
    double tremoloHz;    // used by the tremolo arpeggio, locked to the tempo
    uint32_t seed;       // noise and detune, fixed per note
    int side;            // 0 or 1: wide voices render each side with their own detune
};

// True for voices that are rendered twice, once per side, for width.
bool isWide(Instrument instrument);

// Seconds the voice keeps sounding after its gate closes.
double releaseSeconds(Instrument instrument);

// What a pad's voices share when they start together and are held as long:
// the filter's sweep, the vibrato and the envelope, a value a sample.
struct PadShape {
    std::vector<double> vibrato, cutoff, level;
};

// Renders whole notes, release included. A song plays the same note many
// times over, so a voice without noise is rendered once for each pitch,
// length and velocity and given again; a pad's shape is worked out once for
// each side and length. The samples are those a fresh render would give.
class VoiceRenderer {
public:
    // Valid until the next call.
    const std::vector<double>& render(const VoiceRequest& request);

private:
    using NoteKey = std::tuple<Instrument, double, double, double, double>;  // with pitch, gate, velocity, tremolo
    using PadKey = std::tuple<bool, int, double>;                            // strings, side, gate
    const PadShape& padShape(const VoiceRequest& request, bool strings);

    std::map<NoteKey, std::vector<double>> notes_;
    std::map<PadKey, PadShape> padShapes_;
    std::vector<double> scratch_;
};

}  // namespace soundgen
