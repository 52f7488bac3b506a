// How long the ghost of a TIME ATTACK run takes to compute, and whether it is
// played a slice a frame under the run's Ready banner, whole by GO, without a
// late frame. Run from the build directory: data/ghosts holds the shipped runs.
//   prismdash-ghost-bench [REPLAY]   (default: the longest shipped finishing run)
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/app.h"
#include "extras/ghost_race.h"
#include "extras/race_board.h"
#include "game/game_state.h"
#include "game/scene.h"
#include "platform/headless.h"
#include "sim_session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameMillis = 1000.0 / 60.0;
constexpr int ReadyFrames = 185;  // GO is decided in frame 184; the runner moves from 185

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

GhostTrack track;

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "data/ghosts/timeattack3-dark.replay";
    replay::ReplayFile file;
    std::string error;
    if (!replay::loadReplay(path, file, error)) {
        std::fprintf(stderr, "prismdash-ghost-bench: %s\n", error.c_str());
        return 1;
    }
    SimOptions options;
    options.noDraw = true;
    options.start = {Scene::TimeAttack, file.header.stage};
    options.dark = file.header.dark;
    options.race = true;
    options.ghost = path;
    if (startSimGame(options) != StartRunning) return 1;

    const Clock::time_point whole = Clock::now();
    const std::clock_t processor = std::clock();
    computeGhostTrack(file, track);
    const double wholeMillis = millisSince(whole);
    const double processorMillis = 1000.0 * static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC;
    std::printf("%s: %d frames of ghost, %zu bytes of track, computed whole in %.1f ms (%.1f ms of processor time)\n",
                path.c_str(), track.frames, static_cast<std::size_t>(track.frames) * sizeof(GhostFrame), wholeMillis,
                processorMillis);

    // The same work as the game does it: a slice in each frame of the run's Ready banner, and what
    // is left, if anything, in the frame GO is decided.
    double longest = 0.0, longestProcessor = 0.0;
    int late = 0, wholeAt = 0;
    for (int frame = 1; frame <= ReadyFrames; ++frame) {
        const Clock::time_point start = Clock::now();
        const std::clock_t startProcessor = std::clock();
        playSimFrame(options, frame, ScriptedInput{});
        const double spent = millisSince(start);
        const double spentProcessor = 1000.0 * static_cast<double>(std::clock() - startProcessor) / CLOCKS_PER_SEC;
        if (spent > longest) longest = spent;
        if (spentProcessor > longestProcessor) longestProcessor = spentProcessor;
        if (spent > FrameMillis) ++late;
        const GhostTrack* ghost = raceBoard().ghost;
        if (wholeAt == 0 && ghost != nullptr && ghost->frames == track.frames) wholeAt = frame;
    }
    const bool raced = raceBoard().ghost != nullptr && raceBoard().ghost->frames == track.frames;
    std::printf(
        "under the Ready banner: %d frames, the longest %.1f ms (%.1f ms of processor time), %d late (over %.1f ms); "
        "the track whole in "
        "frame %d; the run %s its ghost\n",
        ReadyFrames, longest, longestProcessor, late, FrameMillis, wholeAt, raced ? "races" : "does NOT race");
    return raced ? 0 : 1;
}
