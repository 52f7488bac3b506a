/*
 * Calls runEndFrame frame by frame on a run already marked as ended, then checks run, scene,
 * saveData and the headless draw log. A moving world first coasts to a stop, after which the
 * result fades in over it. The same call keeps best ranges and times, and takes input back to the
 * title once the fade is complete. Progress lives in run.bannerAlpha and run.bannerWidth between
 * calls, so the number of frames played before a check matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/input.h"
#include "records/save_file.h"
#include "run/run_end.h"
#include "run_look_fixture.h"

namespace {

using headless::Call;
using runtest::callsOf;

class RunEndTest : public runtest::RunFixture {
protected:
    // The base set-up resets the whole game, so it has to run before the values these tests rely
    // on are put in place.
    void SetUp() override {
        RunFixture::SetUp();
        for (int& time : saveData.bestTimes) time = NoTimeYet;
        run.ended = true;
    }
    // The tests write records into the global saveData, which would otherwise carry over into the
    // next test.
    void TearDown() override {
        saveData = SaveData{};
        RunFixture::TearDown();
    }
    // Takes the last text in the log, which may come from an earlier frame if the log was not
    // cleared in between.
    static std::string shownText() {
        const auto texts = callsOf(Call::DrawText);
        return texts.empty() ? std::string("(none)") : texts.back().text;
    }
};

// Each frame takes 1.6 off the speed. The third step would turn -0.8 into +0.8, so it is cut to 0
// and the overlay starts in that same frame.
TEST_F(RunEndTest, WorldCoastsToAStopBeforeTheOverlay) {
    runner().scrollSpeed = -4.0f;
    runEndFrame(readFrameInput());  // -2.4
    runEndFrame(readFrameInput());  // -0.8
    EXPECT_TRUE(headless::log().empty());
    EXPECT_EQ(run.bannerAlpha, 0);
    runEndFrame(readFrameInput());  // crosses 0: stopped and drawn
    EXPECT_EQ(runner().scrollSpeed, 0.0f);
    EXPECT_EQ(run.bannerAlpha, 3);
    EXPECT_EQ(run.bannerWidth, 15);
    runEndFrame(readFrameInput());
    EXPECT_EQ(runner().scrollSpeed, 0.0f);
    EXPECT_EQ(run.bannerAlpha, 6);
}

TEST_F(RunEndTest, OverlayDrawsBandTextAndBarsUnderOneBlend) {
    run.distance = 98765.0f;
    runEndFrame(readFrameInput());
    const auto& log = headless::log();
    std::vector<Call> calls;
    for (const auto& entry : log) calls.push_back(entry.call);
    const std::vector<Call> expected = {Call::SetBlend,    Call::SetFontSize, Call::DrawBox, Call::DrawText,
                                        Call::SetFontSize, Call::DrawBox,     Call::DrawBox, Call::SetBlend};
    ASSERT_EQ(calls, expected);
    EXPECT_EQ(log[0].b, 3);
    EXPECT_EQ(log[1].a, 32);
    EXPECT_EQ(log[2].a, 0);
    EXPECT_EQ(log[2].b, 280);
    EXPECT_EQ(log[2].c, 1280);
    EXPECT_EQ(log[2].d, 350);
    EXPECT_EQ(log[2].colour, makeColor(20, 20, 50));
    // The distance is divided by 100 and printed with six decimals; the float nearest to 987.65
    // prints as 987.650024.
    EXPECT_EQ(log[3].text, " RANGE : 987.650024 M");
    EXPECT_EQ(log[3].a, 500);
    EXPECT_EQ(log[3].b, 300);
    EXPECT_EQ(log[3].c, 32);
    EXPECT_EQ(log[4].a, 16);
    EXPECT_EQ(log[5].c, 15);    // upper bar grows from the left
    EXPECT_EQ(log[6].a, 1265);  // lower bar from the right
    EXPECT_EQ(log[6].d, 370);
    EXPECT_EQ(log[7].a, BlendNone);
}

// After 85 frames the width is 1275, and frame 86 adds only 3 to make 1278. The alpha gains 3 a
// frame up to 249 in frame 83, reaches 250 in frame 84 and stays there.
TEST_F(RunEndTest, BarsGrowBy15UntilTheyPassTheScreenThenBy3) {
    for (int frame = 0; frame < 86; ++frame) runEndFrame(readFrameInput());
    EXPECT_EQ(run.bannerWidth, 85 * 15 + 3);  // 1275 + 15 would pass 1280
    EXPECT_EQ(run.bannerAlpha, 250);
}

// The text "(none)" is what shownText returns when nothing was written; x is not compared in that
// case.
struct TextCase {
    Scene scene;
    bool failed;
    const char* text;
    int x;
};

// RunEndTest is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ResultTextTest : public RunEndTest, public ::testing::WithParamInterface<TextCase> {};

// Mugen shows the range whether or not the run failed. Elsewhere an unfailed run shows its time,
// and a failed one shows the game over text in time attack only. Seconds and hundredths are padded
// to two digits, minutes are not.
TEST_P(ResultTextTest, FirstMatchingRuleChoosesTheText) {
    const TextCase& c = GetParam();
    scene.next = c.scene;
    run.failed = c.failed;
    run.distance = 150.0f;
    clockFace.minutes = 2;
    clockFace.seconds = 3;
    clockFace.centis = 4;
    runEndFrame(readFrameInput());
    EXPECT_EQ(shownText(), c.text);
    const auto texts = callsOf(Call::DrawText);
    if (!texts.empty()) {
        EXPECT_EQ(texts[0].a, c.x);
        EXPECT_EQ(texts[0].b, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultTextTest,
                         ::testing::Values(TextCase{Scene::Mugen, true, " RANGE : 1.500000 M", 500},
                                           TextCase{Scene::Mugen, false, " RANGE : 1.500000 M", 500},
                                           TextCase{Scene::TimeAttack, false, " TIME : 2:03:04", 500},
                                           TextCase{Scene::TimeAttack, true, " GAME OVER", 560},
                                           TextCase{Scene::Title, false, " TIME : 2:03:04", 500},
                                           TextCase{Scene::Title, true, "(none)", 0}));

struct RangeCase {
    bool dark;
    float stored;
    float distance;
    float kept;
};

class BestRangeTest : public RunEndTest, public ::testing::WithParamInterface<RangeCase> {};

// Slot 0 belongs to the normal variant and slot 1 to the dark one. The other slot holds 7 so that
// a write to the wrong variant shows up.
TEST_P(BestRangeTest, LongerDistanceRaisesItsVariantsRange) {
    const RangeCase& c = GetParam();
    scene.dark = c.dark;
    saveData.bestRange[c.dark ? 1 : 0] = c.stored;
    saveData.bestRange[c.dark ? 0 : 1] = 7.0f;
    run.distance = c.distance;
    run.failed = true;
    runEndFrame(readFrameInput());
    EXPECT_EQ(saveData.bestRange[c.dark ? 1 : 0], c.kept);
    EXPECT_EQ(saveData.bestRange[c.dark ? 0 : 1], 7.0f);
}

// An equal or shorter distance leaves the record alone. The step from 10 to 10.5 needs a
// comparison of floats, as whole numbers would call them equal.
INSTANTIATE_TEST_SUITE_P(Cases, BestRangeTest,
                         ::testing::Values(RangeCase{false, 0.0f, 5000.0f, 5000.0f},
                                           RangeCase{false, 5000.0f, 5000.0f, 5000.0f},
                                           RangeCase{false, 6000.0f, 5000.0f, 6000.0f},
                                           RangeCase{true, 0.0f, 0.0f, 0.0f}, RangeCase{true, 10.0f, 10.5f, 10.5f}));

// The slot is stage - 1, plus 3 in the dark, so dark stage 3 uses slot 5. With slot -1 the kept
// value is never read.
struct TimeCase {
    bool dark;
    int stage;
    bool failed;
    int stored;
    int elapsedCentis;
    int slot;  // -1: no slot may change
    int kept;
};

class BestTimeTest : public RunEndTest, public ::testing::WithParamInterface<TimeCase> {};

// All six slots start with the same time, so a change to any slot but the expected one is noticed.
TEST_P(BestTimeTest, FasterFinishLowersItsStageSlot) {
    const TimeCase& c = GetParam();
    scene.next = Scene::TimeAttack;
    scene.dark = c.dark;
    scene.stage = c.stage;
    run.failed = c.failed;
    for (int& time : saveData.bestTimes) time = c.stored;
    run.clockStartMillis = 1000;
    // The extra 7 ms must be dropped, not rounded: 43217 ms counts as 4321 hundredths, where
    // rounding would give 4322.
    headless::setMillis(1000 + c.elapsedCentis * 10 + 7);
    runEndFrame(readFrameInput());
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(saveData.bestTimes[slot], slot == c.slot ? c.kept : c.stored) << slot;
    }
}

// A failed run records nothing, nor does a stage outside 1 to 3, as the rows for stages 0 and 4
// show.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestTimeTest,
    ::testing::Values(
        TimeCase{false, 1, false, NoTimeYet, 4321, 0, 4321}, TimeCase{false, 2, false, NoTimeYet, 4321, 1, 4321},
        TimeCase{false, 3, false, NoTimeYet, 4321, 2, 4321}, TimeCase{true, 1, false, NoTimeYet, 4321, 3, 4321},
        TimeCase{true, 2, false, NoTimeYet, 4321, 4, 4321}, TimeCase{true, 3, false, NoTimeYet, 4321, 5, 4321},
        TimeCase{false, 2, false, 4321, 4321, 1, 4321}, TimeCase{false, 2, false, 4000, 4321, 1, 4000},
        TimeCase{false, 2, true, NoTimeYet, 4321, -1, 0}, TimeCase{true, 3, true, NoTimeYet, 4321, -1, 0},
        TimeCase{false, 0, false, NoTimeYet, 4321, -1, 0}, TimeCase{true, 4, false, NoTimeYet, 4321, -1, 0}));

// The result shows the time kept as the record, not the HUD's last reading a frame before.
TEST_F(RunEndTest, TheResultShowsTheTimeKeptAsTheRecord) {
    runResult() = RunResult{};
    scene.next = Scene::TimeAttack;
    scene.stage = 1;
    clockFace.seconds = 10;  // the frozen split says 0:10:00
    run.clockStartMillis = 0;
    // 10020 ms are 1002 hundredths, shown as 0:10:02, two hundredths more than the clock face
    // says.
    headless::setMillis(10020);
    runEndFrame(readFrameInput());
    EXPECT_EQ(saveData.bestTimes[0], 1002);
    EXPECT_EQ(shownText(), " TIME : 0:10:02");
}

// After 83 frames the alpha is 249, so the held key is still ignored. Frame 84 reaches 250 and
// returns at once, without needing a fresh press.
TEST_F(RunEndTest, InputReturnsToTheTitleOnlyOnceFullyFaded) {
    headless::setKey(0x39, true);  // space held all along
    for (int frame = 1; frame < 84; ++frame) {
        runEndFrame(readFrameInput());
        ASSERT_EQ(scene.next, Scene::Mugen) << frame;
    }
    runEndFrame(readFrameInput());
    EXPECT_EQ(run.bannerAlpha, 250);
    EXPECT_EQ(scene.next, Scene::Title);
}

TEST_F(RunEndTest, NoInputKeepsTheResultOnScreen) {
    for (int frame = 0; frame < 200; ++frame) runEndFrame(readFrameInput());
    EXPECT_EQ(scene.next, Scene::Mugen);
    headless::setMouseButton(true);
    runEndFrame(readFrameInput());
    EXPECT_EQ(scene.next, Scene::Title);
}

TEST_F(RunEndTest, LeavingAfterAFailedMugenRunHidesTheRangeAndStopsRecording) {
    run.distance = 300.0f;
    run.failed = true;
    for (int frame = 0; frame < 84; ++frame) runEndFrame(readFrameInput());
    headless::setPadBits(0x10);
    runEndFrame(readFrameInput());
    ASSERT_EQ(scene.next, Scene::Title);
    // If the run were still being recorded, this longer distance would replace the 300 already
    // kept.
    run.distance = 900.0f;
    // shownText searches the whole log, so the range texts of the earlier frames have to go first.
    headless::clearLog();
    runEndFrame(readFrameInput());
    EXPECT_EQ(shownText(), "(none)");
    EXPECT_EQ(saveData.bestRange[0], 300.0f);
}

}  // namespace
