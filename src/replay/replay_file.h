// A replay: one run written down so that it plays again exactly. Plain text,
// an input script (see input_rules.h) with a header, clock lines and an end:
//
//   prismdash-replay 1 game=0.1.0 mode=timeattack stage=2 variant=dark seed=00c0ffee12345678
//   clock 31 52340 GHHGHHGHH...
//   31-240 z
//   45-52 x,right
//   end 3605 time 5896
//
// Header (first line): the format version, then KEY=VALUE fields in any order:
//   game     the version of the game that recorded it (see playsAlike)
//   mode     mugen or timeattack;  stage  1..3 for timeattack
//   variant  normal or dark
//   seed     the random generator's state when the run was reset, 16 hex digits
//   masks    the ten key masks of save.ini in hex (jump,light,button3,button4,up,down,left,right,button9,button10);
//            the defaults when absent
//   carry    NAME:VALUE,... values a run inherits from the one before it (see RunCarry); zero when absent
//   clock    the pace of the clock when there are no clock lines: milliseconds per frame, decimal or A/B
//            (default 1000/60: frame N reads (N - 1) * 1000 / 60, rounded down)
//
// Frames count as the headless player counts them: the curtain closes over the
// title in frames 1 to 30 and the run's first frame is 31.
//
// Clock lines: "clock FIRST VALUE DELTAS" says frame FIRST read VALUE ms and each
// character of DELTAS is the step to the next frame: 0-9 A-Z a-z for 0..61 ms, or
// {N} for any other step. Each line starts where the one before it stopped.
// Frames before the first line read its VALUE, frames after the last hold the last reading.
//
// End (last line): "end FRAME RESULT": the run's last frame and how it went:
//   range D     MUGEN: the distance in hundredths of a metre, exactly as the float it was
//   time C      TIME ATTACK reached the finish floor: the kept time in centiseconds
//   fell        TIME ATTACK fell out
//   unfinished  TIME ATTACK left before either
//
// '#' starts a comment anywhere but in the header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "replay/input_rules.h"

namespace replay {

constexpr int FormatVersion = 1;
constexpr int RunFirstFrame = 31;
constexpr std::size_t LongestLine = 4096;
// A replay of others (watched, raced as a ghost, sent to a leaderboard) costs
// no more than what it holds. A recorded run takes 1.2 bytes a frame for its
// clock and, for a busy player, as much again for the keys: 420 KB an hour.
// A run is recorded for at most 8 hours, 3.4 MB; files over 4 MB are refused
// before they are read, and so is an end line past 8 hours. Reading keeps a
// few bytes a frame, 10 MB at the most.
constexpr std::uintmax_t LargestReplayBytes = 4 * 1024 * 1024;
constexpr int LongestRunFrames = 8 * 60 * 60 * 60;  // 8 hours at 60 frames a second
constexpr int KeyMaskCount = 10;
// The key masks of a fresh save.ini, in its order; a header without masks means these.
constexpr std::array<std::int32_t, KeyMaskCount> DefaultKeyMasks = {0x20, 0x10, 0x40, 0x80,   0x8,
                                                                    0x1,  0x2,  0x4,  0x1000, 0x2000};

enum class Mode { Mugen, TimeAttack };

struct Header {
    std::string game;
    Mode mode = Mode::Mugen;
    int stage = 0;  // 1..3 in TIME ATTACK, 0 in MUGEN
    bool dark = false;
    std::uint64_t seed = 0;
    std::array<std::int32_t, KeyMaskCount> keyMasks = DefaultKeyMasks;
    std::vector<std::pair<std::string, int>> carry;
    std::uint64_t paceNumerator = 1000;  // clock milliseconds per frame, as an exact fraction
    std::uint64_t paceDenominator = 60;
};

struct Result {
    enum class Kind { Range, Time, Fell, Unfinished };
    Kind kind = Kind::Unfinished;
    float range = 0.0f;  // Range: distance in hundredths of a metre
    int centis = 0;      // Time

    bool operator==(const Result&) const = default;
};
std::string formatResult(const Result& result);
// For people: "184.30 m", "0:58:56", "fell", "unfinished".
std::string describeResult(const Result& result);

// Milliseconds per frame as an exact fraction: "16.5" is 165/10, "1000/60"
// stays as it is. False, with nothing written, for anything else.
bool parsePace(const std::string& text, std::uint64_t& numerator, std::uint64_t& denominator);

// The clock reading of every frame.
class ClockTrack {
public:
    bool empty() const { return readings_.empty(); }
    int firstFrame() const { return first_; }
    int lastFrame() const { return first_ + static_cast<int>(readings_.size()) - 1; }
    const std::vector<int>& readings() const { return readings_; }

    void start(int frame, int millis);
    void add(int millis);  // the next frame's reading
    void reserve(std::size_t frames) { readings_.reserve(frames); }
    int millisFor(int frame) const;  // empty: 0

private:
    int first_ = 1;
    std::vector<int> readings_;
};

struct ReplayFile {
    Header header;
    std::vector<InputRule> rules;
    ClockTrack clock;
    int endFrame = 0;
    Result result;

    // The clock of a frame: the clock lines, or the header's pace without them.
    int millisFor(int frame) const;
};

// On a problem, error is one line that names it (with "NAME:LINE: ") and false is returned.
bool parseReplay(std::istream& in, const std::string& name, ReplayFile& replay, std::string& error);
bool loadReplay(const std::string& path, ReplayFile& replay, std::string& error);
std::string formatReplay(const ReplayFile& replay);

// Whatever plays a replay (the window, the headless player, a ghost, a server)
// plays it up to its end line and stops sooner in the frame its run leaves the
// run's scene for the title, which a recorded run does only in its last frame
// (one left by quitting the game ends inside the run). Called in that frame:
// empty when it is the end line's, else the line that says the end line lies.
std::string endLineLie(const ReplayFile& replay, int frameRunLeft);

// Whether a game of version `player` plays a replay recorded by version
// `recorder` exactly as it was played: every version so far plays alike, so a
// replay of a known version plays without a word, one of an unknown version (a
// newer game) plays after a warning line (see otherVersionWarning).
bool playsAlike(const std::string& recorder, const std::string& player);
// The warning, or empty when the versions play alike.
std::string otherVersionWarning(const std::string& name, const Header& header, const std::string& player);

// Builds a replay frame by frame, as a run is played. Memory grows with the
// presses and one clock reading per frame; nothing is written until the end.
class ReplayBuilder {
public:
    void begin(const Header& header, int firstFrame);
    void addFrame(const HeldKeys& held, int millis);
    int lastFrame() const { return frame_; }
    ReplayFile finish(const Result& result);

private:
    void closePress(int index, int lastFrame);

    struct Press {
        bool down = false;
        int since = 0;
    };
    static constexpr int TrackedCount = NamedKeyCount + PadButtonCount + 1;  // named keys, pad buttons, mouse
    ReplayFile replay_;
    Press presses_[TrackedCount];
    int frame_ = 0;
};

}  // namespace replay
