/*
 * Compares the run under way with earlier ones and draws the result at the run's hooks.
 * startRaceBoard takes a snapshot of the saved records and is handed the best splits and the
 * ghost. From then on the chunk hook fills the live splits, and the drawing hooks set them against
 * that snapshot. Everything lives in one file-wide board, so startRaceBoard must run after each
 * run reset, with the scene's stage and variant already chosen.
 */
#include "extras/race_board.h"

#include <cstdio>
#include <cstdlib>

#include "level/level_state.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "run/run_end.h"
#include "run/run_hooks.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/scene_state.h"

namespace {

constexpr int SplitShowFrames = 120;
constexpr int SpriteSize = 128;
constexpr int SheetColumns = 30;
constexpr int GhostAlpha = 140;
constexpr int GhostOverlapFade = 85;                // taken off where the ghost covers the player's runner
// 150 + 64 = 214, the screen column that a range marker meets when the scroll equals its range.
constexpr int RunnerAnchor = 150 + SpriteSize / 2;  // where a range is reached: the runner's middle
constexpr int ResultFontSize = 32;
constexpr int TableFontSize = 20;
constexpr int TableTop = 385;
constexpr int TableRow = 24;
constexpr int TableLeft = 480;
constexpr int TableRight = 870;

RaceBoard board;
// Kept outside RaceBoard, so the fresh board of each run leaves the choice standing.
bool shown = false;

bool timeAttack() { return scene.next == Scene::TimeAttack; }

std::uint32_t aheadColour() { return makeColor(70, 235, 100); }
std::uint32_t behindColour() { return makeColor(245, 75, 65); }
std::uint32_t recordColour() { return makeColor(255, 215, 70); }

// "-0:01:23" ahead of the best, "+0:00:45" behind it.
void formatDelta(char* out, int size, int delta) {
    char time[32];
    formatCentis(time, sizeof time, std::abs(delta));
    // A delta of zero takes the minus sign, and deltaColour paints it as ahead, so sign and colour
    // agree on a tie.
    std::snprintf(out, static_cast<std::size_t>(size), "%c%s", delta <= 0 ? '-' : '+', time);
}

std::uint32_t deltaColour(int delta) { return delta <= 0 ? aheadColour() : behindColour(); }

// The ghost fades further the more of the player's runner it covers, so it never hides it.
int ghostAlpha(int x, int y) {
    const int dx = std::abs(x - static_cast<int>(runner.x));
    const int dy = std::abs(y - static_cast<int>(runner.y));
    if (dx >= SpriteSize || dy >= SpriteSize) return GhostAlpha;
    // The overlap of two 128-pixel squares. A ghost 64 pixels to the side at the same height
    // covers 64 * 128 = 8192 of 16384, so its alpha is 140 - 42 = 98; right on top of the runner
    // it falls to 55.
    const int covered = (SpriteSize - dx) * (SpriteSize - dy);
    return GhostAlpha - GhostOverlapFade * covered / (SpriteSize * SpriteSize);
}

void drawGhost() {
    const GhostTrack* ghost = board.ghost;
    if (ghost == nullptr || ghost->frames == 0 || !timeAttack()) return;
    // Past the end of its track the ghost stays on its last recorded frame. An empty track has
    // returned above, so the index never becomes -1.
    const int index = board.runFrames < ghost->frames ? board.runFrames : ghost->frames - 1;
    const GhostFrame& at = ghost->frame[index];
    // worldX includes the scroll at the time the frame was made; taking off this run's scroll
    // gives the ghost's place on the present screen.
    const int x = static_cast<int>(at.worldX - run.distance);
    if (x <= -SpriteSize || x >= ScreenWidth) return;
    setBlend(BlendAlpha, ghostAlpha(x, at.y));
    // The cell is found from both numbers: animFrame gives the column and pose the row, each 128
    // pixels apart.
    drawImagePart(x, at.y, (at.animFrame % SheetColumns) * SpriteSize, at.pose * SpriteSize, SpriteSize, SpriteSize,
                  playerImage, Keyed::Yes, Flip::No);
    setBlend(BlendNone, 0);
}

// A post standing in the world where the runner reaches that range.
void drawRangeMarker(float range, const char* label, std::uint32_t colour, int alpha) {
    // A range of zero means there is no earlier run to mark.
    if (range <= 0.0f) return;
    // With a range of 50000 and a scroll of 49000 the post stands at 214 + 1000 = 1214, and its
    // label reads 500 m.
    const int x = RunnerAnchor + static_cast<int>(range - run.distance);
    if (x < -4 || x > ScreenWidth + 4) return;
    setBlend(BlendAlpha, alpha);
    drawBox(x - 2, 0, x + 2, ScreenHeight, colour, Fill::Solid);
    setFontSize(TableFontSize);
    drawTextF(x + 8, 120, colour, "%s %.0f m", label, static_cast<double>(range / 100));
    setFontSize(DefaultFontSize);
    setBlend(BlendNone, 0);
}

void drawMarkers() {
    if (scene.next != Scene::Mugen) return;
    // When the last run is also the best, the two posts would fall on the same spot, so only BEST
    // is drawn.
    if (board.lastRangeBefore != board.bestRangeBefore)
        drawRangeMarker(board.lastRangeBefore, "LAST", makeColor(200, 200, 220), 70);
    drawRangeMarker(board.bestRangeBefore, "BEST", recordColour(), 160);
}

void drawSplitRow(int row, const char* name, int centis, bool compared, int delta) {
    char time[32];
    formatCentis(time, sizeof time, centis);
    const int y = TableTop + row * TableRow;
    drawText(500, y, name, makeColor(200, 200, 220), 0);
    drawText(620, y, time, makeColor(255, 255, 255), 0);
    if (!compared) return;
    char text[40];
    formatDelta(text, sizeof text, delta);
    drawText(740, y, text, deltaColour(delta), 0);
}

void drawSplitTable() {
    setFontSize(TableFontSize);
    // One row more than the splits, for the finish time; the box height is worked out from it.
    // After the loop, row already points at that last line.
    const int rows = board.live.count + 1;
    drawBox(TableLeft, TableTop - 6, TableRight, TableTop + rows * TableRow + 4, makeColor(20, 20, 50), Fill::Solid);
    int row = 0;
    for (int i = 0; i < board.live.count; ++i, ++row) {
        char name[24];
        std::snprintf(name, sizeof name, "chunk %d", (i + 1) * SplitEveryChunks);
        // The best run may have fewer splits than this one. Rows beyond its count show the time
        // alone, and best.centis is not read for them.
        const bool compared = i < board.best.count;
        drawSplitRow(row, name, board.live.centis[i], compared,
                     compared ? board.live.centis[i] - board.best.centis[i] : 0);
    }
    const bool compared = board.bestTimeBefore != NoTimeYet;
    drawSplitRow(row, "finish", runResult().keptCentis, compared, runResult().keptCentis - board.bestTimeBefore);
}

void drawTimeResult() {
    if (!runResult().timeKept) return;
    setFontSize(ResultFontSize);
    // A first finish has nothing to be compared with, so it shows no delta, yet it still counts as
    // a record below because NoTimeYet lies above a real time. Equalling the record shows a delta
    // of zero and no NEW RECORD.
    if (board.bestTimeBefore != NoTimeYet) {
        char text[40];
        const int delta = runResult().keptCentis - board.bestTimeBefore;
        formatDelta(text, sizeof text, delta);
        drawText(790, 300, text, deltaColour(delta), 0);
    }
    if (runResult().keptCentis < board.bestTimeBefore) drawText(1000, 300, "NEW RECORD", recordColour(), 0);
    drawSplitTable();
}

void noteChunkSplit() {
    // Splits are appended in order, so index 0 belongs to chunk 5 and index 1 to chunk 10; the
    // table's labels rely on that.
    if (!timeAttack() || !run.goStarted || run.ended || level.chunkCount % SplitEveryChunks != 0) return;
    const int n = board.live.count;
    // Splits after the twelfth are dropped, which keeps the write inside the array.
    if (n >= MostSplits) return;
    board.live.centis[n] = run.elapsedCentis;
    board.live.count = n + 1;
    // Only a split that the best run also has is put on show, so drawRaceHud can index both lists
    // with shownSplit.
    if (n < board.best.count) {
        board.shownSplit = n;
        board.splitShowFrames = SplitShowFrames;
    }
}

void drawRaceWorld() {
    if (shown) {
        drawMarkers();
        drawGhost();
    }
    // Counted even while the race is hidden, so the ghost is at the right frame if showing is
    // turned on during a run. The hook has to be called once for each run frame.
    ++board.runFrames;
}

void drawRaceHud() {
    if (!shown) return;
    if (board.splitShowFrames <= 0 || board.shownSplit < 0) return;
    --board.splitShowFrames;
    const int delta = board.live.centis[board.shownSplit] - board.best.centis[board.shownSplit];
    char text[40];
    formatDelta(text, sizeof text, delta);
    setFontSize(ResultFontSize);
    drawText(30, 52, text, deltaColour(delta), 0);
    setFontSize(DefaultFontSize);
}

// Goes into lastRange only; lastRangeBefore keeps the earlier run's value, so the LAST post does
// not move when this run ends.
void keepRaceRange(float distance) { board.lastRange[scene.dark ? 1 : 0] = distance; }

// Compares with the records taken at the start, not with saveData, which may already hold this
// run's result.
void drawRaceResult(int alpha) {
    if (!shown) return;
    setBlend(BlendAlpha, alpha);
    if (timeAttack() && !run.failed) {
        drawTimeResult();
    } else if (scene.next == Scene::Mugen && run.distance > board.bestRangeBefore) {
        setFontSize(ResultFontSize);
        drawText(1000, 300, "NEW RECORD", recordColour(), 0);
    }
    setFontSize(DefaultFontSize);
}

}  // namespace

RaceBoard& raceBoard() { return board; }

void showRace(bool on) { shown = on; }

bool raceShown() { return shown; }

void startRaceBoard(const SplitTimes* best, const GhostTrack* ghost) {
    const int variant = scene.dark ? 1 : 0;
    // The last ranges must outlive the reset on the next line, so the old board is copied first.
    // The copy stays small because the ghost is held by pointer.
    const RaceBoard kept = board;
    board = RaceBoard{};
    board.lastRange[0] = kept.lastRange[0];
    board.lastRange[1] = kept.lastRange[1];
    board.lastRangeBefore = kept.lastRange[variant];
    board.bestRangeBefore = saveData.bestRange[variant];
    // Normal stages use slots 0 to 2 and dark ones 3 to 5: dark stage 2 gives 3 + 2 - 1 = 4.
    // Outside stages 1 to 3 the time stays NoTimeYet.
    if (scene.stage >= 1 && scene.stage <= 3) board.bestTimeBefore = saveData.bestTimes[variant * 3 + scene.stage - 1];
    if (best != nullptr) board.best = *best;
    // The splits are copied but the ghost is only pointed to, so the caller must keep the track
    // alive and in place for the whole run.
    board.ghost = ghost;
}

void attachRaceBoard() {
    RunHooks& hooks = runHooks();
    hooks.chunkWritten = noteChunkSplit;
    hooks.drawBehindRunner = drawRaceWorld;
    hooks.drawOverHud = drawRaceHud;
    hooks.rangeKept = keepRaceRange;
    hooks.drawResult = drawRaceResult;
    hooks.resultHasItsPrompt = raceShown;
}
