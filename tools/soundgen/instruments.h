// The voices of the music: each renders one note, dry and mono (or one side of
// a wide voice), into a buffer that the sequencer then pans and sends.
#pragma once

#include <cstdint>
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

// Renders the whole note, release included; returns the samples.
void renderVoice(const VoiceRequest& request, std::vector<double>& out);

}  // namespace soundgen
