/*
 * Runs the game on the headless platform as a start followed by single frames. The start must come
 * before the first frame; after that each frame gets its keys and clock before the game's loop
 * turns once. The settings live in the platform and in globals, so a process holds one game at a
 * time.
 */
#include "sim_session.h"

#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "extras/ghost_race.h"
#include "platform/headless.h"
#include "records/save_file.h"
#include "sim_start.h"

int startSimGame(const SimOptions& options) {
    headless::reset();
    headless::seedRandom(options.seed);
    headless::setDrawingEnabled(!options.noDraw);
    headless::setMillis(0);
    enableRacing(options.race);
    std::string problem;
    // An empty ghost name means "best". A ghost that cannot be chosen is only reported, and the
    // start goes on.
    if (options.race && !chooseGhostToRace(options.ghost.empty() ? "best" : options.ghost, problem))
        std::fprintf(stderr, "prismdash-sim: %s\n", problem.c_str());
    // Verifying a replay checks a run, it plays none of the player's: no records are read or kept.
    if (options.verify) saveSession.inMemory = true;
    const int started = startUp(0);
    if (started != StartFailed) applyStartChoice(options);
    return started;
}

bool playSimFrame(const SimOptions& options, int frame, const ScriptedInput& input) {
    headless::setKeyboard(input.keys);
    headless::setPadBits(input.padBits);
    headless::setMouseButton(input.mouse);
    headless::setMillis(clockForFrame(options, frame));
    headless::clearLog();
    return runOneFrame();
}

bool enterDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::current_path(directory, error);
    return !error;
}
