/*
 * Draws the TIME ATTACK stage list with its records and takes one frame of input for it. The
 * cursor, the repeat delay and the outcome all live in title: a confirmed stage goes to
 * scene.stage, and title.result asks for the start. Moving and confirming share menuRepeatDelay,
 * which lets them act only while it is negative.
 */
#include "frontend/title.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "shared/assets.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"

namespace {

constexpr int StageCount = 3;
constexpr int StageFontSize = 25;
constexpr int DimmedHighlightAlpha = 170;
constexpr int CursorRepeatDelay = 30;
constexpr int ConfirmRepeatDelay = 29;
// Any negative value would let a press through; the count goes on falling from here while nothing
// is held.
constexpr int NothingHeldDelay = -100;

// The list stands on a plate of its own: the town behind it is too busy and too dark for grey
// text. Unselected stages read at 7.8:1 against the plate, the selected one at 17.6:1.
constexpr int PlateLeft = 984;
constexpr int PlateTop = 438;
constexpr int PlateRight = 1164;
constexpr int PlateRightWithBests = 1256;  // room for the stages' records beside their labels
constexpr int PlateBottom = 628;
constexpr int PlateShade[3] = {14, 18, 44};
constexpr int PlateEdge[3] = {90, 110, 190};
constexpr int SelectedShade[3] = {250, 250, 250};
constexpr int UnselectedShade[3] = {160, 168, 196};

constexpr const char* stageLabels[StageCount] = {"[ Stage 1 ]", "[ Stage 2 ]", "[ Stage 3 ]"};
constexpr int stageLabelY[StageCount] = {450, 520, 590};
constexpr int BestFontSize = 18;
constexpr int BestX = 1160;
constexpr int BestDrop = 6;  // lines the smaller figures up with the label's

int stageBest(int stage) { return saveData.bestTimes[bestTimeSlot(stage, scene.dark)]; }
// Both zero and NoTimeYet stand for a stage without a time.
bool hasBest(int best) { return best > 0 && best < NoTimeYet; }

// The stage's record in the chosen variant, beside its label; nothing before there is one.
void drawStageBest(int stage, std::uint32_t colour) {
    // A best of 8345 splits into 8345 / 6000 = 1, 2345 / 100 = 23 and 8345 % 100 = 45, shown as
    // 1:23:45.
    const int best = stageBest(stage);
    if (!hasBest(best)) return;
    setFontSize(BestFontSize);
    drawTextF(BestX, stageLabelY[stage - 1] + BestDrop, colour, "%d:%02d:%02d", best / 6000, best % 6000 / 100,
              best % 100);
    // Back to the list's size, because drawStageList sets it once and draws the next label with
    // it.
    setFontSize(StageFontSize);
}

void dimTimeAttackHighlight() {
    title.highlightAlpha -= 3;
    // The highlight sinks to 170 and stays there, so the entry keeps a dim glow while its list is
    // open.
    if (title.highlightAlpha < DimmedHighlightAlpha) title.highlightAlpha = DimmedHighlightAlpha;
}

std::uint32_t colourOf(const int (&shade)[3]) { return makeColor(shade[0], shade[1], shade[2]); }

void drawStagePlate() {
    bool anyBest = false;
    // One record among the three stages is enough to widen the plate for the whole list.
    for (int stage = 1; stage <= StageCount; ++stage) anyBest = anyBest || hasBest(stageBest(stage));
    const int right = anyBest ? PlateRightWithBests : PlateRight;
    drawBox(PlateLeft, PlateTop, right, PlateBottom, colourOf(PlateShade), Fill::Solid);
    drawBox(PlateLeft, PlateTop, right, PlateBottom, colourOf(PlateEdge), Fill::Outline);
}

void drawStageList() {
    drawStagePlate();
    setFontSize(StageFontSize);
    for (int stage = 1; stage <= StageCount; ++stage) {
        const int(&shade)[3] = stage == title.stageCursor ? SelectedShade : UnselectedShade;
        drawText(1000, stageLabelY[stage - 1], stageLabels[stage - 1], colourOf(shade), 0);
        drawStageBest(stage, colourOf(shade));
    }
    setFontSize(DefaultFontSize);
}

// Letting go of every key makes the next press act at once.
void clearDelayWhenReleased(const FrameInput& input) {
    // All three buttons must be up. Changing from one to another without a gap still waits out the
    // delay.
    if (!input.held(PadUp) && !input.held(PadDown) && !input.held(PadConfirm)) title.menuRepeatDelay = NothingHeldDelay;
}

void closeListOnLeft(const FrameInput& input) {
    if (!input.held(PadLeft)) return;
    // The list opens on stage 1 next time, wherever the cursor stood.
    title.stageCursor = 1;
    title.stageSelectOpen = false;
    title.menuLocked = false;
}

void moveStageCursor(const FrameInput& input, int padBit, int step) {
    const int target = title.stageCursor + step;
    // A step past either end is refused without a sound or a new delay. With up and down held
    // together, a step up sets the delay and so blocks the step down in the same frame.
    if (!input.held(padBit) || target < 1 || target > StageCount || title.menuRepeatDelay >= 0) return;
    playSound(select2Sound, Play::Background);
    title.stageCursor = target;
    // Set to 30 and lowered at the end of each frame, the delay first reads -1 on the 31st frame
    // after a move, when a held button moves again.
    title.menuRepeatDelay = CursorRepeatDelay;
}

bool confirmStage(const FrameInput& input) {
    // A confirm held since the last action, or pressed while a direction is still held, waits
    // until the delay has run out.
    if (!input.held(PadConfirm) || title.menuRepeatDelay >= 0) return false;
    playSound(select1Sound, Play::Background);
    title.menuRepeatDelay = ConfirmRepeatDelay;
    scene.stage = title.stageCursor;
    title.stageSelectOpen = false;
    title.result = TitleResult::StartTimeAttack;
    return true;
}

}  // namespace

void stageSelectFrame(const FrameInput& input) {
    dimTimeAttackHighlight();
    drawStageList();
    // Has to come before the moves and the confirm, or the first press after a release would meet
    // the old delay. The list is already drawn by now, so a cursor move shows in the next frame.
    clearDelayWhenReleased(input);
    closeListOnLeft(input);
    moveStageCursor(input, PadUp, -1);
    moveStageCursor(input, PadDown, +1);
    // The frame that confirms leaves the delay at its full 29 instead of lowering it at once.
    if (!confirmStage(input)) --title.menuRepeatDelay;
}
