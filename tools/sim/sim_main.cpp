// prismdash-sim: plays the game's own frame loop on the headless platform,
// driven by an input file, and reports what happened frame by frame.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/replay_watch.h"
#include "extras/retry.h"
#include "game/replay_header.h"
#include "game/run_outcome.h"
#include "input_script.h"
#include "platform/headless.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "sim_fork.h"
#include "sim_options.h"
#include "sim_replay.h"
#include "sim_session.h"
#include "state_sections.h"

namespace {

// Hands the exit code back so that a caller can report and return, or store the code, in one
// expression. Messages go to stderr, which leaves stdout to the results.
int reportProblem(const std::string& message, int exitCode) {
    std::fprintf(stderr, "prismdash-sim: %s\n", message.c_str());
    return exitCode;
}

// Owns the --state output. The destructor covers the early exits, such as a start that fails after
// the file was opened; a normal run calls close to learn whether the writing worked.
class StateFile {
public:
    ~StateFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    bool open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "w");
        return file_ != nullptr;
    }
    bool isOpen() const { return file_ != nullptr; }
    // Needs an open file. Errors are not looked at here: the stream remembers them until close
    // asks.
    void write(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fputc('\n', file_);
    }
    bool close() {
        // The error flag has to be read before fclose ends the stream. fclose writes out what is
        // still buffered, so a full disk may show only there, and both answers count.
        const bool ok = std::ferror(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        // Keeps the destructor from closing the stream a second time.
        file_ = nullptr;
        return ok && closed;
    }

private:
    std::FILE* file_ = nullptr;
};

// --snapshot-at: the copy of the game and what the frames after it gave.
struct SnapshotCheck {
    // Null until the snapshot frame has been played, which is how replayFromSnapshot knows that
    // the run ended too early.
    std::unique_ptr<GameState> snapshot;
    std::string saveFile;  // the bytes of save.ini then: the game merges its records with the disk's
    // inputs[i] and lines[i] belong together: both are for frame snapshotAt + 1 + i.
    std::vector<ScriptedInput> inputs;
    std::vector<std::string> lines;
};

struct Replay {
    SimOptions options;
    SnapshotCheck check;
    InputScript input;
    replay::ReplayFile recorded;
    RunOutcome outcome;
    StateFile state;
    int frames = 0;
    // Problems met during the run are stored here instead of ending it, so the remaining checks
    // still get to report theirs.
    int exitCode = 0;
    bool lied = false;  // the run left for the title before the replay's end line
};

// Everything that can be wrong with the command line is found before the game starts.
bool prepareReplay(int argc, const char* const argv[], Replay& replay, int& exitCode) {
    SimOptions& options = replay.options;
    std::string error;
    // A false return means that main should leave with this code: 2 for a problem, or 0 after
    // --help.
    exitCode = 2;
    // The comma operator prints the message, drops the returned code and yields false.
    if (!parseSimOptions(argc, argv, options, error)) return reportProblem(error + " (see --help)", 2), false;
    if (options.help) {
        std::fputs(SimUsage, stdout);
        exitCode = 0;
        return false;
    }
    if (!options.inputPath.empty() && !replay.input.load(options.inputPath, error))
        return reportProblem(error, 2), false;
    // The limit holds only for a length taken from the input; an explicit --frames has its own
    // bound in the option parser.
    if (options.frames < 0 && replay.input.lastFrame() > MaxInputFrames) {
        return reportProblem("the input runs to frame " + std::to_string(replay.input.lastFrame()) + ", over " +
                                 std::to_string(MaxInputFrames) + "; ask for such a run with --frames N",
                             2),
               false;
    }
    // An explicit count wins, even 0. Otherwise an input ending at frame 250 gives 250 frames, and
    // no input gives 600.
    replay.frames =
        options.frames >= 0 ? options.frames : (options.inputPath.empty() ? DefaultFrames : replay.input.lastFrame());
    if (!options.replayPath.empty() && !loadSimReplay(options, replay.recorded, replay.input, replay.frames, error)) {
        return reportProblem(error, 2), false;
    }
    if (!options.replayPath.empty()) {
        const std::string warning =
            replay::otherVersionWarning(options.replayPath, replay.recorded.header, gameVersion());
        // Only a warning: the code is ignored and the replay is still played.
        if (!warning.empty()) reportProblem(warning, 0);
    }
    // The other paths are relative to where the player was started, not to --dir.
    for (Screenshot& shot : options.screenshots) shot.path = std::filesystem::absolute(shot.path).string();
    // Opened before the directory changes below, so a relative path means the place the player was
    // started from.
    if (!options.statePath.empty() && !replay.state.open(options.statePath)) {
        return reportProblem("cannot write state file '" + options.statePath + "'", 2), false;
    }
    if (!options.directory.empty() && !enterDirectory(options.directory)) {
        return reportProblem("cannot enter directory '" + options.directory + "'", 2), false;
    }
    return true;
}

void takeScreenshots(Replay& replay, int frame) {
    // The loop does not stop at a match, since several screenshots may name the same frame.
    for (const Screenshot& shot : replay.options.screenshots) {
        if (shot.frame != frame) continue;
        if (!headless::writePng(shot.path.c_str()))
            replay.exitCode = reportProblem("cannot write screenshot '" + shot.path + "'", 1);
    }
}

void reportScreenshotsNotReached(Replay& replay, int lastFrame) {
    for (const Screenshot& shot : replay.options.screenshots) {
        if (shot.frame <= lastFrame) continue;
        replay.exitCode =
            reportProblem("screenshot frame " + std::to_string(shot.frame) +
                              " was not reached (the run ended after frame " + std::to_string(lastFrame) + ")",
                          1);
    }
}

// The result goes to stdout; a verified replay that gave another one fails.
void reportOutcome(Replay& replay) {
    const replay::Result result = replay.outcome.result();
    // The exact form comes first, and the readable one follows after " = " only when it differs.
    // The joined temporary string lives until printf returns, so its c_str stays valid.
    const std::string exact = replay::formatResult(result);
    const std::string readable = replay::describeResult(result);
    std::printf("%s%s\n", exact.c_str(), readable == exact ? "" : (" = " + readable).c_str());
    if (!replay.options.verify || result == replay.recorded.result) return;
    replay.exitCode = reportProblem("the replay recorded " + replay::formatResult(replay.recorded.result) + " (" +
                                        replay::describeResult(replay.recorded.result) + "), this run gave " +
                                        replay::formatResult(result),
                                    1);
}

void keepForSnapshotCheck(Replay& replay, int frame, const ScriptedInput& input) {
    SnapshotCheck& check = replay.check;
    if (replay.options.snapshotAt == 0 || frame < replay.options.snapshotAt) return;
    // With --snapshot-at 100 the copy is made once frame 100 has been played. Frame 101 is then
    // the first whose input and state line are kept.
    if (frame == replay.options.snapshotAt) {
        check.snapshot = std::make_unique<GameState>();
        snapshotGame(*check.snapshot);
        // A missing file reads as no bytes, and the empty string then stands for "no save file"
        // when the disk is put back.
        std::ifstream in(SaveFileName, std::ios::binary);
        check.saveFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return;
    }
    check.inputs.push_back(input);
    check.lines.push_back(gameStateLine(frame));
}

// The game is put back as it was after the snapshot frame and plays the later frames again.
void replayFromSnapshot(Replay& replay) {
    SnapshotCheck& check = replay.check;
    if (replay.options.snapshotAt == 0) return;
    if (!check.snapshot) {
        replay.exitCode =
            reportProblem("snapshot frame " + std::to_string(replay.options.snapshotAt) + " was not reached", 1);
        return;
    }
    restoreGame(*check.snapshot);
    // The file must be back before the first repeated frame, or the game would merge with records
    // the first pass saved later. The temporary stream is closed at the end of its statement, so
    // the bytes are written by then.
    if (check.saveFile.empty()) {
        std::remove(SaveFileName);
    } else {
        std::ofstream(SaveFileName, std::ios::binary | std::ios::trunc) << check.saveFile;
    }
    for (std::size_t i = 0; i < check.inputs.size(); ++i) {
        const int frame = replay.options.snapshotAt + 1 + static_cast<int>(i);
        // The result is ignored because the number of frames is already fixed by the first pass.
        playSimFrame(replay.options, frame, check.inputs[i]);
        if (gameStateLine(frame) == check.lines[i]) continue;
        replay.exitCode = reportProblem("frame " + std::to_string(frame) + " played otherwise from the snapshot", 1);
        // Stops at the first difference, as the frames after it build on a state that has already
        // drifted.
        return;
    }
    std::printf("prismdash-sim: %zu frames after frame %d repeated from the snapshot\n", check.inputs.size(),
                replay.options.snapshotAt);
}

// Runs the frames; returns the number of frames that ran.
int playFrames(Replay& replay, bool running) {
    JsonLine line;
    int frame = 0;
    while (running && frame < replay.frames) {
        ++frame;
        const ScriptedInput input = replay.input.inputFor(frame);
        running = playSimFrame(replay.options, frame, input);
        replay.outcome.afterFrame(clockForFrame(replay.options, frame));
        keepForSnapshotCheck(replay, frame, input);
        // With --state-every 10 the lines are for frames 10, 20 and so on; frame 1 is not among
        // them.
        if (replay.state.isOpen() && frame % replay.options.stateEvery == 0) {
            writeStateLine(line, frame);
            replay.state.write(line.text());
        }
        takeScreenshots(replay, frame);
        // Asked after the state line and the screenshots, so the last frame of a recorded run has
        // both.
        if (!replay.options.replayPath.empty() && !replayedRunGoesOn(frame)) {
            const std::string lie = replay::endLineLie(replay.recorded, frame);
            if (!lie.empty()) replay.exitCode = reportProblem(replay.options.replayPath + ": " + lie, 2);
            // main prints no result for such a run.
            replay.lied = !lie.empty();
            break;
        }
    }
    return frame;
}

}  // namespace

int main(int argc, char* argv[]) {
    Replay replay;
    int exitCode = 0;
    if (!prepareReplay(argc, argv, replay, exitCode)) return exitCode;

    // Besides failing or running, the start can give another outcome; then no frame is played, but
    // the shutdown and the reports below still happen.
    const int started = startSimGame(replay.options);
    if (started == StartFailed) return reportProblem("the platform could not start", 1);
    if (!replay.options.replayPath.empty()) {
        // Has to come after the start and before the first frame.
        applyRunInheritance(replay.recorded.header);
        // A recorded run never retries (a retry ends its recording), so a retry in one is a second run.
        allowRetry(false);
    }

    // Only the first pass is timed; the frames repeated from a snapshot stay out of the --bench
    // figure.
    const auto begin = std::chrono::steady_clock::now();
    const int framesRun = playFrames(replay, started == StartRunning);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;
    // Plays frames, so it must come before the shutdown.
    replayFromSnapshot(replay);
    shutDown();

    reportScreenshotsNotReached(replay, framesRun);
    if (!replay.options.replayPath.empty() && !replay.lied) reportOutcome(replay);
    if (replay.state.isOpen() && !replay.state.close())
        replay.exitCode = reportProblem("cannot write the state file", 1);
    if (replay.options.bench) {
        // A run too short for the clock to measure reports 0 instead of dividing by zero.
        const double perSecond = seconds.count() > 0 ? framesRun / seconds.count() : 0.0;
        std::printf("prismdash-sim: %d frames in %.3f s, %.1f frames per second\n", framesRun, seconds.count(),
                    perSecond);
    }
    return replay.exitCode;
}
