// prismdash-solve: looks for keys that carry the runner to the finish floor of
// a TIME ATTACK stage, by a beam search over copies of the whole game, and
// writes the run it found as a replay the game and prismdash-sim play again.
//   prismdash-solve --stage N [--dark] [--dir DIR] [--out FILE] [--beam W] [--segment F] [--light-weight L]
//                   [--max-frames M] [--seed S]
// DIR holds data/ (as for prismdash-sim); the search plays single-threaded.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/app.h"
#include "beam_search.h"
#include "game/replay_header.h"
#include "game/run_outcome.h"
#include "game/scene.h"
#include "game_world.h"
#include "platform/platform.h"
#include "records/replay_shelf.h"
#include "run/run_state.h"
#include "sim_session.h"

namespace {

struct SolveOptions {
    int stage = 0;
    bool dark = false;
    std::string directory;
    std::string out;
    std::uint64_t seed = 1;
    solver::Settings search;
};

constexpr int LeaveKey = 0x2D;  // X

constexpr const char* Usage =
    "usage: prismdash-solve --stage N [--dark] [--dir DIR] [--out FILE] [--beam W] [--segment F] [--light-weight L] "
    "[--max-frames M] [--seed S]\n";

bool parse(int argc, char** argv, SolveOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dark") {
            options.dark = true;
        } else if (arg == "--stage" && hasValue) {
            options.stage = std::atoi(argv[++i]);
        } else if (arg == "--dir" && hasValue) {
            options.directory = argv[++i];
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (arg == "--beam" && hasValue) {
            options.search.beamWidth = std::atoi(argv[++i]);
        } else if (arg == "--segment" && hasValue) {
            options.search.segmentFrames = std::atoi(argv[++i]);
        } else if (arg == "--light-weight" && hasValue) {
            options.search.lightWeight = std::atof(argv[++i]);
        } else if (arg == "--max-frames" && hasValue) {
            options.search.maxFrames = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 0);
        } else {
            return false;
        }
    }
    options.search.dark = options.dark;
    return options.stage >= 1 && options.stage <= 3 && options.search.beamWidth > 0 && options.search.segmentFrames > 0;
}

// Plays the curtain over the title until the run has been reset behind it.
int playToTheRunsReset(const SimOptions& sim) {
    int frame = 0;
    while (scene.current != Scene::TimeAttack && frame < replay::RunFirstFrame)
        playSimFrame(sim, ++frame, ScriptedInput{});
    return frame;
}

// Plays the found keys again from the run's reset and records them as the game
// records a run: up to the frame that hands back to the title. Once the run is
// over X is held, as a player would press it to leave the result banner.
replay::ReplayFile recordFoundRun(const SimOptions& sim, const replay::Header& header, const GameState& start,
                                  int startFrame, const std::vector<replay::HeldKeys>& found) {
    restoreGame(start);
    replay::ReplayBuilder builder;
    builder.begin(header, startFrame + 1);
    RunOutcome outcome;
    constexpr int LongestWayBack = 3000;  // frames from the finish to the title
    const int last = startFrame + static_cast<int>(found.size()) + LongestWayBack;
    for (int frame = startFrame + 1; frame <= last; ++frame) {
        const std::size_t index = static_cast<std::size_t>(frame - startFrame - 1);
        replay::HeldKeys held = index < found.size() ? found[index] : replay::HeldKeys{};
        if (index >= found.size() && run.ended) held.keys[LeaveKey] = 1;
        playSimFrame(sim, frame, solver::scriptedFrom(held));
        const int millis = clockForFrame(sim, frame);
        builder.addFrame(held, millis);
        outcome.afterFrame(millis);
        if (scene.current != Scene::TimeAttack) break;
    }
    return builder.finish(outcome.result());
}

}  // namespace

int main(int argc, char** argv) {
    SolveOptions options;
    if (!parse(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (!options.directory.empty() && !enterDirectory(options.directory)) {
        std::fprintf(stderr, "prismdash-solve: cannot enter directory '%s'\n", options.directory.c_str());
        return 2;
    }
    SimOptions sim;
    sim.noDraw = true;
    sim.seed = options.seed;
    sim.start = StartChoice{Scene::TimeAttack, options.stage};
    sim.dark = options.dark;
    if (startSimGame(sim) != StartRunning) {
        std::fprintf(stderr, "prismdash-solve: the game could not start\n");
        return 1;
    }
    const int startFrame = playToTheRunsReset(sim);
    const replay::Header header = headerForRunStart();
    GameState start;
    snapshotGame(start);

    solver::GameWorld world(sim, startFrame);
    const auto began = std::chrono::steady_clock::now();
    int lastChunk = -1;
    const solver::Outcome found = solver::search(world, options.search, [&](const solver::Probe& best, int alive) {
        if (best.chunk == lastChunk) return;
        lastChunk = best.chunk;
        std::fprintf(stderr, "frame %d chunk %d distance %.0f alive %d\n", best.frame, best.chunk, best.distance,
                     alive);
    });
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - began;
    std::printf("stage %d%s: %s after %.1f s, %ld frames played\n", options.stage, options.dark ? " dark" : "",
                found.finished ? "finished" : "not finished", seconds.count(), found.framesPlayed);
    if (!found.finished) {
        std::printf("every line died: furthest at frame %d, chunk %d, distance %.0f\n", found.last.frame,
                    found.last.chunk, found.last.distance);
        return 1;
    }
    const replay::ReplayFile file = recordFoundRun(sim, header, start, startFrame, found.frames);
    const std::string text = replay::formatReplay(file);
    std::printf("%s, run ends at frame %d, replay %zu bytes\n", replay::describeResult(file.result).c_str(),
                file.endFrame, text.size());
    if (!options.out.empty()) {
        std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "prismdash-solve: cannot write '%s'\n", options.out.c_str());
            return 1;
        }
    }
    return file.result.kind == replay::Result::Kind::Time ? 0 : 1;
}
