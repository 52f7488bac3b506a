#include "sim_session.h"

#include <filesystem>

#include "app/app.h"
#include "platform/headless.h"
#include "sim_start.h"

int startSimGame(const SimOptions& options) {
    headless::reset();
    headless::seedRandom(options.seed);
    headless::setDrawingEnabled(!options.noDraw);
    headless::setMillis(0);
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
