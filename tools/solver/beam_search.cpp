/*
 * Searches for a line of play that reaches the finish by working in rounds. Each round restores
 * every kept state, tries all moves on it, ranks the results, and replays just the chosen ones to
 * save their states. The lines carry their moves as indexes, from which the keys are rebuilt at
 * the end. This relies on the world being deterministic: a restored state given the same keys must
 * play the same frames.
 */
#include "beam_search.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace solver {

namespace {

// DirectInput key codes, used as indexes into HeldKeys::keys.
constexpr int KeyLeft = 0xCB;
constexpr int KeyRight = 0xCD;
constexpr int KeyDown = 0xD0;
constexpr int KeyLight = 0x2C;  // Z
constexpr int KeyJump = 0x2D;   // X

enum class Light { Hold, Off, Flutter };

// One way to play a stretch of frames.
struct Move {
    Light light;
    int jumpAt;  // frame of the stretch in which X is tapped, -1 for none
    int drift;   // -1 left, 0, 1 right
    bool down;   // held through the stretch: a dive in the air, a slide on the ground
};

// Each entry multiplies the work: 12 kept lines times 19 moves are 228 stretches a round. Lines
// store a move as one byte, so the table must stay within 256 entries.
constexpr Move Moves[] = {
    {Light::Hold, -1, 0, false},   {Light::Hold, -1, 1, false},    {Light::Hold, -1, -1, false},
    {Light::Hold, 0, 0, false},    {Light::Hold, 0, 1, false},     {Light::Hold, 4, 0, false},
    {Light::Hold, 4, 1, false},    {Light::Hold, 0, -1, false},    {Light::Hold, -1, 0, true},
    {Light::Off, -1, 0, false},    {Light::Off, -1, 1, false},     {Light::Off, -1, -1, false},
    {Light::Off, 0, 0, false},     {Light::Off, 0, 1, false},      {Light::Off, 4, 0, false},
    {Light::Off, -1, 0, true},     {Light::Flutter, -1, 0, false}, {Light::Flutter, -1, 1, false},
    {Light::Flutter, 0, 0, false},
};
constexpr int MoveCount = sizeof(Moves) / sizeof(Moves[0]);

replay::HeldKeys keysOf(const Move& move, int frameInStretch) {
    replay::HeldKeys keys;
    // Flutter holds the light key on even frames of the stretch, so 8 frames give on, off, on, off
    // and so forth.
    const bool light = move.light == Light::Hold || (move.light == Light::Flutter && frameInStretch % 2 == 0);
    keys.keys[KeyLight] = light;
    keys.keys[KeyJump] = move.jumpAt == frameInStretch;
    keys.keys[KeyDown] = move.down;
    keys.keys[KeyRight] = move.drift > 0;
    keys.keys[KeyLeft] = move.drift < 0;
    return keys;
}

// Stored light buys distance later, but a line that spends it now is already
// ahead; weighed lightly, it keeps the search from saving light it never uses.
double scoreOf(const Probe& probe, const Settings& settings) {
    // With weight 4, distance 1000, light 50, gauges 10 and y 100, the score is 1000 + 200 + 20 -
    // 50 = 1170. In the dark it is 950, as light and gauges count for nothing.
    double score = probe.distance + (settings.dark ? 0.0 : settings.lightWeight * probe.light + 2.0 * probe.gauges);
    // A fall is not yet a failure, so the line stays in the running but ranks behind nearly any
    // that still stands.
    if (probe.fallen) score -= 4000.0;
    // Standing high keeps more ways open than standing low.
    score -= probe.y * 0.5;
    return score;
}

struct Line {
    int state = -1;
    std::vector<std::uint8_t> moves;
    int finishedAfter = -1;  // frames of the last stretch that ran before the finish
    Probe probe;
    double score = 0.0;
};

// A tried move, kept without a saved state: a whole state for each of the many children would be
// costly, and few are chosen.
struct Child {
    int parent;
    int move;
    int framesRun;
    Probe probe;
    double score;
};

// Plays one stretch from the current state; stops early at a finish or a failure.
int playStretch(World& world, const Move& move, int frames, Probe& probe, long& played) {
    for (int i = 0; i < frames; ++i) {
        world.step(keysOf(move, i));
        ++played;
        probe = world.probe();
        if (probe.finished || probe.failed) return i + 1;
    }
    return frames;
}

std::vector<Child> expand(World& world, const std::vector<Line>& beam, const Settings& settings, long& played) {
    std::vector<Child> children;
    for (std::size_t parent = 0; parent < beam.size(); ++parent) {
        for (int move = 0; move < MoveCount; ++move) {
            world.restore(beam[parent].state);
            Child child{static_cast<int>(parent), move, 0, {}, 0.0};
            child.framesRun = playStretch(world, Moves[move], settings.segmentFrames, child.probe, played);
            // Failed children are dropped here, so the beam can become empty.
            if (child.probe.failed) continue;
            child.score = scoreOf(child.probe, settings);
            children.push_back(child);
        }
    }
    return children;
}

// The best children, at most two in any cell of distance and height.
std::vector<Child> choose(std::vector<Child> children, int width) {
    // Finished lines come first, the earliest finish leading, so the head of the beam is finished
    // whenever any child is.
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        if (a.probe.finished != b.probe.finished) return a.probe.finished;
        if (a.probe.finished) return a.probe.frame < b.probe.frame;
        return a.score > b.score;
    });
    std::map<std::tuple<int, int, bool>, int> crowd;
    std::vector<Child> chosen;
    for (const Child& child : children) {
        if (static_cast<int>(chosen.size()) >= width) break;
        // Distance 1000 and y 100 fall in cell (10, 2), which spans distances from 960 up to 1056.
        int& inCell = crowd[{static_cast<int>(child.probe.distance / 96.0f), static_cast<int>(child.probe.y / 48.0f),
                             child.probe.fallen}];
        if (inCell >= 2) continue;
        ++inCell;
        chosen.push_back(child);
    }
    return chosen;
}

std::vector<Line> advance(World& world, const std::vector<Line>& beam, const std::vector<Child>& chosen, long& played) {
    std::vector<Line> next;
    for (const Child& child : chosen) {
        const Line& parent = beam[child.parent];
        world.restore(parent.state);
        Line line;
        line.moves = parent.moves;
        line.moves.push_back(static_cast<std::uint8_t>(child.move));
        // Running framesRun frames, not a full stretch, stops at the same frame as the trial did.
        playStretch(world, Moves[child.move], child.framesRun, line.probe, played);
        if (line.probe.finished) line.finishedAfter = child.framesRun;
        line.score = child.score;
        line.state = world.save();
        next.push_back(std::move(line));
    }
    return next;
}

std::vector<replay::HeldKeys> framesOf(const Line& line, const Settings& settings) {
    std::vector<replay::HeldKeys> frames;
    for (std::size_t i = 0; i < line.moves.size(); ++i) {
        const bool last = i + 1 == line.moves.size();
        // Five moves of 8 frames with the finish 3 frames into the last give 4 * 8 + 3 = 35 frames
        // of keys.
        const int count = last && line.finishedAfter >= 0 ? line.finishedAfter : settings.segmentFrames;
        for (int f = 0; f < count; ++f) frames.push_back(keysOf(Moves[line.moves[i]], f));
    }
    return frames;
}

}  // namespace

Outcome search(World& world, const Settings& settings, const Progress& progress) {
    Outcome outcome;
    std::vector<Line> beam(1);
    // The search starts from the world's present state, so the caller must bring the game there
    // first.
    beam[0].state = world.save();
    beam[0].probe = world.probe();
    Line furthest = beam[0];
    while (!beam.empty() && beam[0].probe.frame < settings.maxFrames) {
        const std::vector<Child> chosen =
            choose(expand(world, beam, settings, outcome.framesPlayed), settings.beamWidth);
        std::vector<Line> next = advance(world, beam, chosen, outcome.framesPlayed);
        // The parents' states can go only now, since advance restores from them.
        for (const Line& line : beam) world.release(line.state);
        beam = std::move(next);
        if (beam.empty()) break;
        // This copy outlives its released state; just its moves and probe are used later.
        if (beam[0].probe.distance >= furthest.probe.distance || beam[0].probe.finished) furthest = beam[0];
        if (progress) progress(beam[0].probe, static_cast<int>(beam.size()));
        if (beam[0].probe.finished) break;
    }
    outcome.finished = furthest.probe.finished;
    outcome.frames = framesOf(furthest, settings);
    outcome.last = furthest.probe;
    for (const Line& line : beam) world.release(line.state);
    return outcome;
}

}  // namespace solver
