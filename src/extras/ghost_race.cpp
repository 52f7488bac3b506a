/*
 * Makes ghosts for TIME ATTACK by playing replays unseen through the real game code and noting the
 * runner's place in each frame. tendGhost does this ahead of time in short slices, and startRace
 * finishes what is left and hands the results to the race board. Both use beginJob to pick the
 * replays and playSlice to borrow the game's global state and give it back. The job, the snapshots
 * and the tracks are shared by all of it, so two threads must not enter it at once.
 */
#include "extras/ghost_race.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "extras/online_ghost.h"
#include "extras/online_runs.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "frontend/title.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/replay_header.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "records/player_settings.h"
#include "records/replay_shelf.h"
#include "run/run_end.h"
#include "run/run_frame.h"
#include "run/run_state.h"
#include "shared/random.h"

namespace {

using Clock = std::chrono::steady_clock;

// One replay being played unseen into a track; it may take several frames' slices.
struct HiddenPlay {
    // Both pointers are borrowed: the replay and the track must stay in place until the play is
    // done.
    const replay::ReplayFile* replay = nullptr;
    GhostTrack* track = nullptr;
    // Empty until startHidden builds the cursor, which then keeps its place in the rules from
    // slice to slice.
    std::optional<replay::RuleCursor> keys;
    int frame = 0;
    bool begun = false;

    // A full track ends the play as well as the replay's last frame does. Ask only after
    // startHidden, because until then the track still holds the frame count of its earlier use.
    bool done() const { return frame > replay->endFrame || track->frames >= GhostFramesMost; }
};

struct GhostJob {
    bool enabled = false;
    GhostChoice choice = GhostChoice::Best;
    bool chosenOnCommandLine = false;
    replay::ReplayFile file;  // --ghost FILE
    std::string fileName;
    std::string targetFolder = "data/ghosts";
    // Set once beginJob has picked replays for this stage and variant; clearing it makes the next
    // tendGhost or startRace pick afresh.
    bool started = false;
    int pair = 0;
    int stage = 0;
    bool dark = false;
    replay::ReplayFile best;
    replay::ReplayFile raced;  // when the ghost is not the best run
    bool haveBest = false;
    bool haveGhost = false;
    bool ghostIsBest = false;
    HiddenPlay plays[2];
    int playCount = 0;
    int current = 0;
};

GhostJob job;

// The command line's choice holds for the session; else settings.ini's as it stands.
GhostChoice chosenGhost() {
    GhostChoice fromSettings = GhostChoice::Best;
    // A settings word that ghostChoiceNamed does not know falls through to job.choice, which is
    // still Best when chooseGhost was not called.
    if (!job.chosenOnCommandLine && ghostChoiceNamed(playerSettings().ghost, fromSettings)) return fromSettings;
    return job.choice;
}

// Big values, kept for the program's life rather than taken per run. The run
// under way races one pair of tracks while the next run's are computed in the other.
GhostTrack tracks[2][2];  // [pair][best run, chosen ghost]
int racingPair = 0;
// The snapshot "hidden" holds a half-played replay between slices, and "live" holds the player's
// game during one. The board and the run result are saved beside them and must be swapped along
// with them.
GameState hidden;
GameState live;
RaceBoard hiddenBoard;
RunResult hiddenResult;

void say(const std::string& line) { std::fprintf(stderr, "prismdash: %s\n", line.c_str()); }

std::string runName(int stage, bool dark) {
    return "stage " + std::to_string(stage) + (dark ? " (dark)" : " (normal)");
}

// The run reset of the replay's own run, as the title and the curtain would have left it.
void startHidden(HiddenPlay& play) {
    const replay::Header& header = play.replay->header;
    gameRandom.state = header.seed;
    scene.dark = header.dark;
    scene.stage = header.stage;
    scene.current = Scene::TimeAttack;
    scene.next = Scene::TimeAttack;
    // The inherited values go in before runReset, which leaves them alone, so the reset starts
    // from what the recorded run had.
    applyRunInheritance(header);
    titleReset();
    runReset();
    // The unseen run races nobody, but it needs a fresh board, since finishTrack takes its splits
    // from there.
    startRaceBoard(nullptr, nullptr);
    play.keys.emplace(play.replay->rules);
    play.frame = replay::RunFirstFrame;
    play.track->frames = 0;
    play.begun = true;
}

// The frame as the frame loop plays it for a run, with the replay's keys and clock.
void playHiddenFrame(HiddenPlay& play) {
    const replay::HeldKeys held = play.keys->keysFor(play.frame);
    feedRecordedFrame(held.keys, held.padBits, held.mouse ? 1 : 0, play.replay->millisFor(play.frame));
    const FrameInput input = readFrameInput();
    countHeldKeys(input);
    // The run draws its world from the scroll before this frame's step, its runner after it.
    const float scrollBefore = run.distance;
    runFrame(input);
    applyPendingScroll(runner);
    GhostFrame& at = play.track->frame[play.track->frames++];
    // Scroll plus screen position gives a place in the world: a scroll of 1200 and an x of 150
    // store 1350.
    at.worldX = scrollBefore + runner.x;
    // Clamped before the cast because a float beyond the 16-bit range has no defined result: 45000
    // is stored as 30000.
    at.y = static_cast<std::int16_t>(runner.y < -30000.0f ? -30000 : (runner.y > 30000.0f ? 30000 : runner.y));
    at.pose = static_cast<std::uint8_t>(sheetRow(runner.pose));
    at.animFrame = static_cast<std::uint8_t>(runner.animFrame % 30);
    ++play.frame;
}

void finishTrack(HiddenPlay& play) {
    // Must run before playSlice puts the player's board and result back. A play that kept no time
    // leaves finishCentis at 0.
    play.track->splits = raceBoard().live;
    play.track->finishCentis = runResult().timeKept ? runResult().keptCentis : 0;
}

bool pastDeadline(Clock::time_point deadline) { return Clock::now() >= deadline; }

// Plays the job's replays until the deadline, each from the player's game as it
// stands, and puts the player's game back as it was.
void playSlice(Clock::time_point deadline) {
    if (job.current >= job.playCount) return;
    snapshotGame(live);
    const RaceBoard liveBoard = raceBoard();
    const RunResult liveResult = runResult();
    setUnseen(true);
    while (job.current < job.playCount && !pastDeadline(deadline)) {
        HiddenPlay& play = job.plays[job.current];
        if (play.begun) {
            restoreGame(hidden);
            raceBoard() = hiddenBoard;
            runResult() = hiddenResult;
        } else {
            // Each replay starts from the player's game, so the second one inherits nothing from
            // the first.
            restoreGame(live);
            startHidden(play);
        }
        for (int n = 0; !play.done(); ++n) {
            // The clock is read only once in 64 frames, first after 63, so a slice can overrun its
            // deadline by that much but gets at least that far in a longer replay.
            if (n % 64 == 63 && pastDeadline(deadline)) break;
            playHiddenFrame(play);
        }
        if (play.done()) {
            finishTrack(play);
            ++job.current;
        } else {
            // One snapshot is enough: a play stops early only at the deadline, which ends the
            // outer loop too, so no second replay is begun meanwhile.
            snapshotGame(hidden);
            hiddenBoard = raceBoard();
            hiddenResult = runResult();
        }
    }
    // Ends the feeding done by playHiddenFrame, so that the player's next frame does not run on
    // the replay's keys and clock.
    stopRecordedFrames();
    setUnseen(false);
    restoreGame(live);
    raceBoard() = liveBoard;
    runResult() = liveResult;
}

// The file is loaded aside and moved into out only once it fits, so a failure leaves out as it
// was.
bool loadFitting(const std::string& path, int stage, bool dark, replay::ReplayFile& out, bool quiet) {
    std::string error;
    replay::ReplayFile file;
    if (!replay::loadReplay(path, file, error)) {
        if (!quiet) say("ghost " + error + "; no ghost this run");
        return false;
    }
    std::string why;
    if (!ghostFits(file.header, stage, dark, why)) {
        if (!quiet) say("ghost " + path + ": " + why + "; no ghost this run");
        return false;
    }
    out = std::move(file);
    return true;
}

bool finished(const replay::ReplayFile& file) { return file.result.kind == replay::Result::Kind::Time; }

bool faster(const replay::ReplayFile& a, const replay::ReplayFile& than) {
    return a.result.centis < than.result.centis;
}

// The record replays of this stage and variant, and the run just made when it set a record.
bool findBest(int stage, bool dark, replay::ReplayFile& best) {
    bool found = false;
    // Stage 2 gives "_timeattack2_" or "_timeattack2-dark_". The closing underscore keeps the
    // normal variant from matching dark replays, and stage 1 from matching stage 12.
    const std::string mark = "_timeattack" + std::to_string(stage) + (dark ? "-dark_" : "_");
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.find(mark) == std::string::npos || name.find("_record") == std::string::npos) continue;
        replay::ReplayFile file;
        if (!loadFitting(entry.path().string(), stage, dark, file, false) || !finished(file)) continue;
        if (!found || faster(file, best)) best = std::move(file);
        found = true;
    }
    replay::ReplayFile justMade;
    // The comparison is strict, so a run that only equals the best stored time does not replace
    // it.
    if (recordedRunSoFar(justMade) && finished(justMade) && (!found || faster(justMade, best))) {
        best = std::move(justMade);
        found = true;
    }
    return found;
}

// Fills job.raced when it returns true. Best gets here only when no best run was found, and like
// None it then means no ghost.
bool findRaced(int stage, bool dark) {
    switch (chosenGhost()) {
        case GhostChoice::Target: {
            // Stage 3 in the dark looks for "timeattack3-dark.replay" in the target folder.
            const std::string name = "timeattack" + std::to_string(stage) + (dark ? "-dark" : "") + ".replay";
            return loadFitting(job.targetFolder + "/" + name, stage, dark, job.raced, false);
        }
        case GhostChoice::Board: {
            askBoardGhost(stage, dark);
            // Null while the board has no replay to give; the run then goes without a ghost unless
            // tendGhost sees one arrive and starts the job again.
            const replay::ReplayFile* first = boardGhost(stage, dark);
            std::string why;
            if (first == nullptr || !ghostFits(first->header, stage, dark, why)) return false;
            // Copied into the job because the hidden play keeps a pointer to it over several
            // frames.
            job.raced = *first;
            return true;
        }
        case GhostChoice::File: {
            std::string why;
            if (!ghostFits(job.file.header, stage, dark, why)) {
                say("ghost " + job.fileName + ": " + why + "; no ghost this run");
                return false;
            }
            job.raced = job.file;
            return true;
        }
        default:
            return false;
    }
}

void beginJob(int stage, bool dark) {
    job.started = true;
    job.stage = stage;
    job.dark = dark;
    // The board may still be reading the racing pair, so the new tracks go into the other one:
    // with pair 0 racing, pair 1 is written.
    job.pair = 1 - racingPair;
    GhostTrack& bestTrack = tracks[job.pair][0];
    GhostTrack& racedTrack = tracks[job.pair][1];
    job.haveBest = findBest(stage, dark, job.best);
    job.ghostIsBest = chosenGhost() == GhostChoice::Best && job.haveBest;
    job.haveGhost = job.ghostIsBest || findRaced(stage, dark);
    job.playCount = 0;
    job.current = 0;
    // The best run is played even when another ghost is chosen, because its splits are shown. A
    // best run and a target ghost make two plays; a best run that is also the ghost makes one.
    if (job.haveBest) job.plays[job.playCount++] = HiddenPlay{&job.best, &bestTrack, std::nullopt, 0, false};
    if (job.haveGhost && !job.ghostIsBest)
        job.plays[job.playCount++] = HiddenPlay{&job.raced, &racedTrack, std::nullopt, 0, false};
}

}  // namespace

void enableRacing(bool enabled) {
    showRace(enabled);
    job.enabled = enabled;
    job.started = false;
}

void resetGhostRace() {
    job = GhostJob{};
    racingPair = 0;
    raceBoard() = RaceBoard{};
    showRace(false);
}

// Ignores the case of ASCII letters only, and leaves choice untouched when the word is unknown.
bool ghostChoiceNamed(const std::string& word, GhostChoice& choice) {
    std::string lower;
    for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "best") choice = GhostChoice::Best;
    else if (lower == "target") choice = GhostChoice::Target;
    else if (lower == "board") choice = GhostChoice::Board;
    else if (lower == "none") choice = GhostChoice::None;
    else return false;
    return true;
}

// The replay is copied, so the caller's may go away. Without a file the earlier copy stays, and a
// job already begun keeps the replays it picked.
void chooseGhost(GhostChoice choice, const replay::ReplayFile* file, const std::string& name) {
    job.chosenOnCommandLine = true;
    job.choice = choice;
    if (file != nullptr) job.file = *file;
    job.fileName = name;
}

bool chooseGhostToRace(const std::string& which, std::string& problem) {
    GhostChoice choice = GhostChoice::Best;
    // The four words win over file names, so a replay file called "best" has to be given as
    // "./best".
    if (ghostChoiceNamed(which, choice)) {
        chooseGhost(choice);
        return true;
    }
    replay::ReplayFile file;
    std::string name = which;
    const bool fetchedOrRead =
        isWebAddress(which) ? fetchGhost(which, file, name, problem) : replay::loadReplay(which, file, problem);
    if (!fetchedOrRead) {
        problem = "ghost " + problem + "; playing without a ghost";
        // None is chosen outright, so the ghost from settings.ini does not step in for the one
        // that failed.
        chooseGhost(GhostChoice::None);
        return false;
    }
    if (isWebAddress(which)) say("the ghost is " + name);
    chooseGhost(GhostChoice::File, &file, name);
    return true;
}

void setTargetGhostFolder(const std::string& folder) { job.targetFolder = folder; }

bool ghostFits(const replay::Header& header, int stage, bool dark, std::string& why) {
    if (header.mode != replay::Mode::TimeAttack) {
        why = "a MUGEN run, not a run of " + runName(stage, dark);
    } else if (header.stage != stage || header.dark != dark) {
        why = "a run of " + runName(header.stage, header.dark) + ", not of " + runName(stage, dark);
    } else if (header.game != gameVersion()) {
        // The track comes from playing the keys again, and another version of the game could turn
        // the same keys into a different run.
        why = "recorded by prismdash " + header.game + ", not by this " + gameVersion();
    } else {
        return true;
    }
    return false;
}

void computeGhostTrack(const replay::ReplayFile& replay, GhostTrack& track) {
    // Borrows the job's first slot and puts it back. With no deadline the play ends within this
    // call, so "hidden" is not written and a half-played replay of the job can go on later.
    const HiddenPlay kept = job.plays[0];
    const int keptCount = job.playCount;
    const int keptCurrent = job.current;
    job.plays[0] = HiddenPlay{&replay, &track, std::nullopt, 0, false};
    job.playCount = 1;
    job.current = 0;
    playSlice(Clock::time_point::max());
    job.plays[0] = kept;
    job.playCount = keptCount;
    job.current = keptCurrent;
}

// The TIME ATTACK run that may come next, as soon as the game can tell: the one
// the curtain closes over, the one whose result shows (a retry plays it
// again), the stage under the stage list's cursor.
bool nextRace(int& stage, bool& dark) {
    dark = scene.dark;
    // A retry keeps current and next equal, so it has to be asked for separately.
    const bool leaving = scene.current != scene.next || retryPending();
    if (leaving) {
        stage = scene.stage;
        return scene.next == Scene::TimeAttack && !curtain.opening;
    }
    if (scene.current == Scene::TimeAttack && run.ended) {
        stage = scene.stage;
        return true;
    }
    if (scene.current == Scene::Title && title.stageSelectOpen) {
        stage = title.stageCursor;
        return true;
    }
    return false;
}

void tendGhost(double budgetMillis) {
    int stage = 0;
    bool dark = false;
    if (!job.enabled || !nextRace(stage, dark)) return;
    // Moving to another stage or variant drops the work done so far, even a half-played replay.
    if (job.started && (job.stage != stage || job.dark != dark)) job.started = false;
    // The board's first place may come a moment after the stage list reached its stage.
    if (job.started && chosenGhost() == GhostChoice::Board && !job.haveGhost && boardGhost(stage, dark) != nullptr)
        job.started = false;
    if (!job.started) beginJob(stage, dark);
    const auto budget = std::chrono::duration<double, std::milli>(budgetMillis);
    playSlice(Clock::now() + std::chrono::duration_cast<Clock::duration>(budget));
}

void startRace() {
    // Reads scene.next because the reset happens behind the curtain, before the scene itself has
    // changed.
    if (!job.enabled || scene.next != Scene::TimeAttack) {
        startRaceBoard(nullptr, nullptr);
        return;
    }
    if (job.started && (job.stage != scene.stage || job.dark != scene.dark)) job.started = false;
    if (!job.started) beginJob(scene.stage, scene.dark);
    // Without a deadline, whatever tendGhost had no time for is played here in one go, and the run
    // waits for it.
    playSlice(Clock::time_point::max());
    // From here beginJob writes to the other pair, so the tracks handed to the board stay
    // unchanged until the next race starts.
    racingPair = job.pair;
    const GhostTrack& bestTrack = tracks[racingPair][0];
    const GhostTrack* ghost = nullptr;
    if (job.haveGhost) ghost = job.ghostIsBest ? &bestTrack : &tracks[racingPair][1];
    startRaceBoard(job.haveBest ? &bestTrack.splits : nullptr, ghost);
    // The next race searches again, so a record set in this run can become its best.
    job.started = false;
}
