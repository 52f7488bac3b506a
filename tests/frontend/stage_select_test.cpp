/*
 * Drives the stage list that opens from the TIME ATTACK entry and checks its cursor, key repeat,
 * confirm, closing and drawing. The confirm that opens the list is still held when it appears, and
 * the repeat delay it started also holds back the list's own input. Tests of a fresh press
 * therefore release everything for one frame first, while tests of held keys count frames from the
 * opening. Some tests set title.stageCursor directly to save walking there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <string>
#include <vector>

#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

class StageSelectTest : public TitleTest {
protected:
    // Opens the list with a confirm held on the TIME ATTACK entry; the list runs from the next frame.
    void openStageList() {
        confirmEntryOnFreshTitle(PadRight);
        ASSERT_TRUE(title.stageSelectOpen);
        headless::clearLog();
    }
    // One frame with nothing held, so the next press acts at once.
    void releaseAll() {
        holdPad(0);
        runTitleFrames(1);
    }
};

// The opening confirm must not start a stage by itself at once: it is ignored for 31 frames and
// acts in the 32nd, which leaves time to let go or pick another stage.
TEST_F(StageSelectTest, HeldConfirmStartsTheHighlightedStageInTheListsThirtySecondFrame) {
    openStageList();
    runTitleFrames(31);
    EXPECT_TRUE(title.stageSelectOpen);
    EXPECT_EQ(title.result, TitleResult::Stay);
    EXPECT_EQ(soundsPlayed(select1Sound), 0);

    EXPECT_EQ(runTitleFrames(1), TitleResult::StartTimeAttack);
    EXPECT_FALSE(title.stageSelectOpen);
    EXPECT_EQ(scene.stage, 1);
    EXPECT_EQ(soundsPlayed(select1Sound), 1);
    EXPECT_TRUE(title.menuLocked);
    // The confirm starts a new delay, so the same held key does not act again in the next frame.
    EXPECT_EQ(title.menuRepeatDelay, 29);
}

TEST_F(StageSelectTest, ReleasedConfirmActsOnTheNextPressAtOnce) {
    openStageList();
    releaseAll();
    // A frame with nothing held drops the delay to this value, far below zero, so the next press
    // does not wait.
    EXPECT_EQ(title.menuRepeatDelay, -101);
    holdPad(PadConfirm);
    EXPECT_EQ(runTitleFrames(1), TitleResult::StartTimeAttack);
    EXPECT_EQ(scene.stage, 1);
}

struct RepeatStep {
    int listFrame;  // frames since the list opened
    int cursor;
    int cursorSounds;
};

// Down held from the list's first frame: the title's confirm delay holds it for 31 frames,
// then the cursor steps every 31 frames until stage 3.
constexpr RepeatStep heldDownSteps[] = {
    {1, 1, 0}, {31, 1, 0}, {32, 2, 1}, {62, 2, 1}, {63, 3, 2}, {94, 3, 2}, {200, 3, 2},
};

// The next step would fall in frame 63 + 31 = 94, but the cursor is already on stage 3. It stays
// there, and the sound count stays at 2, so a blocked step is silent.
TEST_F(StageSelectTest, HeldDownRepeatsEvery31FramesAndStopsAtStageThree) {
    openStageList();
    holdPad(PadDown);
    int frame = 0;
    for (const RepeatStep& step : heldDownSteps) {
        runTitleFrames(step.listFrame - frame);
        frame = step.listFrame;
        EXPECT_EQ(title.stageCursor, step.cursor) << "list frame " << frame;
        EXPECT_EQ(soundsPlayed(select2Sound), step.cursorSounds) << "list frame " << frame;
    }
}

TEST_F(StageSelectTest, HeldUpWalksBackToStageOneAndNoFurther) {
    openStageList();
    releaseAll();
    title.stageCursor = 3;
    holdPad(PadUp);
    // After the release the first step comes at once, in frame 1, and the second 31 frames later,
    // in frame 32. The 100 frames after that cover further repeats, which neither move the cursor
    // nor sound.
    runTitleFrames(1);
    EXPECT_EQ(title.stageCursor, 2);
    runTitleFrames(30);
    EXPECT_EQ(title.stageCursor, 2);
    runTitleFrames(1);
    EXPECT_EQ(title.stageCursor, 1);
    runTitleFrames(100);
    EXPECT_EQ(title.stageCursor, 1);
    EXPECT_EQ(soundsPlayed(select2Sound), 2);
}

class StageChoiceTest : public StageSelectTest, public ::testing::WithParamInterface<int> {};

TEST_P(StageChoiceTest, ConfirmStartsTimeAttackOnTheChosenStage) {
    openStageList();
    releaseAll();
    // Stage 3 takes two presses and stage 1 none. Without the release after each press, the next
    // one would fall within the repeat delay and be lost.
    for (int step = 1; step < GetParam(); ++step) {
        holdPad(PadDown);
        runTitleFrames(1);
        releaseAll();
    }
    holdPad(PadConfirm);
    EXPECT_EQ(runTitleFrames(1), TitleResult::StartTimeAttack);
    EXPECT_EQ(scene.stage, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stages, StageChoiceTest, ::testing::Values(1, 2, 3));

// Left puts the cursor back to 1 before the confirm reads it, so stage 1 starts although the
// cursor stood on 3.
TEST_F(StageSelectTest, LeftAndConfirmTogetherCloseTheListAndStartStageOne) {
    openStageList();
    releaseAll();
    title.stageCursor = 3;
    holdPad(PadLeft | PadConfirm);
    EXPECT_EQ(runTitleFrames(1), TitleResult::StartTimeAttack);
    EXPECT_EQ(scene.stage, 1);
    EXPECT_FALSE(title.stageSelectOpen);
}

TEST_F(StageSelectTest, LeftClosesTheListAndAHeldLeftThenSelectsMugen) {
    openStageList();
    releaseAll();
    title.stageCursor = 2;
    holdPad(PadLeft);
    runTitleFrames(1);
    EXPECT_FALSE(title.stageSelectOpen);
    EXPECT_FALSE(title.menuLocked);
    EXPECT_EQ(title.stageCursor, 1);
    EXPECT_EQ(title.menuSelection, MenuEntry::TimeAttack);

    // The frame that closed the list left the menu selection alone. The same held left moves it in
    // the next frame without a delay, and both frames together make one cursor sound.
    runTitleFrames(1);
    EXPECT_EQ(title.menuSelection, MenuEntry::Mugen);
    EXPECT_EQ(soundsPlayed(select2Sound), 1);
}

// WCAG's contrast ratio of two packed colours.
double contrastRatio(std::uint32_t a, std::uint32_t b) {
    // Relative luminance from 0 for black to 1 for white, with red taken from bits 16 to 23, green
    // from 8 to 15 and blue from 0 to 7. Each channel is made linear before it is weighted.
    const auto luminance = [](std::uint32_t colour) {
        const auto channel = [](std::uint32_t value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((colour >> 16) & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
               0.0722 * channel(colour & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. White on
    // black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(StageSelectTest, EveryEntryReadsClearlyOnItsPlate) {
    openStageList();
    title.stageCursor = 2;
    headless::clearLog();
    runTitleFrames(1);
    const std::vector<headless::LogEntry> boxes = callsOf(Call::DrawBox);
    ASSERT_FALSE(boxes.empty());
    const headless::LogEntry& plate = boxes.front();
    const std::vector<headless::LogEntry> texts = callsOf(Call::DrawText);
    ASSERT_EQ(texts.size(), 3u);
    for (const headless::LogEntry& text : texts) {
        // 4.5 is the least contrast WCAG asks for normal text at level AA. The checks after it
        // make sure the plate lies behind the text, down to the full font height of 25; otherwise
        // the ratio would say nothing about what is seen.
        EXPECT_GE(contrastRatio(text.colour, plate.colour), 4.5) << text.text;
        EXPECT_LE(plate.a, text.a);
        EXPECT_LE(plate.b, text.b);
        EXPECT_GE(plate.d, text.b + 25);
    }
    EXPECT_GT(contrastRatio(texts[1].colour, plate.colour), contrastRatio(texts[0].colour, plate.colour));
}

TEST_F(StageSelectTest, DrawsTheThreeEntriesAtSize25WithTheCursorBright) {
    openStageList();
    title.stageCursor = 2;
    headless::clearLog();
    runTitleFrames(1);
    const std::vector<headless::LogEntry> texts = callsOf(Call::DrawText);
    const char* labels[] = {"[ Stage 1 ]", "[ Stage 2 ]", "[ Stage 3 ]"};
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, labels[i]);
        EXPECT_EQ(texts[i].a, 1000);
        EXPECT_EQ(texts[i].b, 450 + 70 * i);
        EXPECT_EQ(texts[i].c, 25);
        EXPECT_EQ(texts[i].colour, i == 1 ? makeColor(250, 250, 250) : makeColor(160, 168, 196));
    }
    const std::vector<headless::LogEntry> sizes = callsOf(Call::SetFontSize);
    ASSERT_FALSE(sizes.empty());
    // The list draws at size 25 and must put the default back, or text drawn later would take its
    // size.
    EXPECT_EQ(sizes.back().a, DefaultFontSize);
}

// The highlight loses 3 a frame but is held at 170 or above: 230 becomes 227, 172 stops at 170
// instead of 169, and 0 is lifted to 170 in one frame.
struct DimCase {
    int before;
    int after;
};

class HighlightDimTest : public StageSelectTest, public ::testing::WithParamInterface<DimCase> {};

TEST_P(HighlightDimTest, DimsTheTimeAttackHighlightTo170) {
    openStageList();
    title.highlightAlpha = GetParam().before;
    runTitleFrames(1);
    EXPECT_EQ(title.highlightAlpha, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Alphas, HighlightDimTest,
                         ::testing::Values(DimCase{230, 227}, DimCase{172, 170}, DimCase{170, 170}, DimCase{0, 170}));

}  // namespace
}  // namespace titletest
