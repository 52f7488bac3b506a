/*
 * Runs the program's start, frames and shutdown on the headless platform and checks how they end,
 * what is presented and when save.ini is written. Some tests go through programMain as a whole;
 * others call startUp and then step runOneFrame by hand, with shutDown where the saving matters.
 * The game's shared state is written and read directly between those calls, so each check depends
 * on exactly how many frames have run.
 */
#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/shell_fixture.h"
#include "frontend/title.h"

namespace {

class FrameLoopTest : public ShellTest {
protected:
    // Runs the loop the way programMain does, counting the frames that ran.
    int runUntilQuit(int maxFrames) {
        int frames = 0;
        while (frames < maxFrames) {
            ++frames;
            // The frame that answers false is already counted, so a quit in the third frame gives
            // 3. maxFrames stops a loop that would not quit.
            if (!runOneFrame()) break;
        }
        return frames;
    }
};

// The first pass fails the platform's start, the second the draw target. The 77 in memory would be
// lost if save.ini were loaded, and the 0x5A bytes on disk would change if it were written.
TEST_F(FrameLoopTest, StartFailuresEndWithMinusOneAndLeaveTheSaveFileAlone) {
    for (int failing = 0; failing < 2; ++failing) {
        headless::reset();
        headless::failStart(failing == 0);
        headless::failDrawTarget(failing == 1);
        const std::vector<std::uint8_t> old(104, 0x5A);
        writeBytes("save.ini", old);
        saveData.bestTimes[0] = 77;
        EXPECT_EQ(programMain(1), -1);
        EXPECT_EQ(saveData.bestTimes[0], 77) << "the save file was read";
        EXPECT_EQ(readBytes("save.ini"), old);
        EXPECT_EQ(headless::framesPresented(), 0);
    }
}

TEST_F(FrameLoopTest, AWindowClosedBeforeTheFirstFrameStillWritesTheDefaults) {
    headless::requestQuit(true);
    EXPECT_EQ(programMain(0), 0);
    EXPECT_EQ(headless::framesPresented(), 0);
    const std::vector<std::uint8_t> bytes = readBytes("save.ini");
    ASSERT_EQ(bytes.size(), 104u);
    // Byte 32 is the low byte of the jump mask, right after the reserved bytes. Ten masks of 4
    // bytes follow, so byte 72 begins the first best time: 599999 is 0x927BF, low byte 0xBF.
    EXPECT_EQ(bytes[32], 0x20);
    EXPECT_EQ(bytes[72], 599999 & 0xFF);
}

TEST_F(FrameLoopTest, EscapeEndsTheProgramInTheFrameItIsPressedAndTheSaveIsWritten) {
    ASSERT_EQ(startUp(1), StartRunning);
    EXPECT_TRUE(runOneFrame());
    EXPECT_TRUE(runOneFrame());
    headless::setKey(DikEscape, true);
    EXPECT_FALSE(runOneFrame());
    // Still 2: the frame that sees Escape returns before it presents. The file appears only with
    // shutDown, not with the quit itself.
    EXPECT_EQ(headless::framesPresented(), 2);
    EXPECT_FALSE(std::filesystem::exists("save.ini"));
    shutDown();
    EXPECT_EQ(readBytes("save.ini").size(), 104u);
}

TEST_F(FrameLoopTest, EscapeUnderTheCurtainEndsTheProgramToo) {
    ASSERT_EQ(startUp(1), StartRunning);
    // Asking for a scene other than the current one starts the curtain, and ten frames carry the
    // loop into it.
    scene.next = Scene::Mugen;
    runUntilQuit(10);
    headless::setKey(DikEscape, true);
    const int posBefore = curtain.pos;
    EXPECT_FALSE(runOneFrame());
    EXPECT_EQ(curtain.pos, posBefore) << "the quitting frame must not run the scene";
}

TEST_F(FrameLoopTest, AClosedWindowEndsTheProgramAfterThePresent) {
    ASSERT_EQ(startUp(0), StartRunning);
    EXPECT_TRUE(runOneFrame());
    headless::requestQuit(true);
    EXPECT_FALSE(runOneFrame());
    // Unlike Escape, a closed window is noticed after the present, so the quitting frame counts
    // and the total is 2.
    EXPECT_EQ(headless::framesPresented(), 2);
}

TEST_F(FrameLoopTest, EachFrameClearsTwiceBeforeDrawingAndPresentsOnce) {
    ASSERT_EQ(startUp(0), StartRunning);
    // Drops the calls made by startUp, so the log holds this one frame.
    headless::clearLog();
    runOneFrame();
    std::vector<headless::Call> calls;
    for (const headless::LogEntry& entry : headless::log()) calls.push_back(entry.call);
    // An assert, because the lines below index the first two calls and the last.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], headless::Call::ClearScreen);
    EXPECT_EQ(calls[1], headless::Call::ClearScreen);
    EXPECT_EQ(calls.back(), headless::Call::Present);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), headless::Call::ClearScreen), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), headless::Call::Present), 1);
}

// The pending value replaces the speed rather than adding to it: -4 becomes -7.25, not -11.25, and
// the pending value goes back to 0. Zero therefore means that nothing is waiting.
TEST_F(FrameLoopTest, APendingScrollIsInTheScrollSpeedWhenTheNextFrameBegins) {
    ASSERT_EQ(startUp(0), StartRunning);
    runner.scrollSpeed = -4.0f;
    runner.pendingScroll = -7.25f;
    runOneFrame();
    EXPECT_EQ(runner.scrollSpeed, -7.25f);
    EXPECT_EQ(runner.pendingScroll, 0.0f);
    runOneFrame();
    EXPECT_EQ(runner.scrollSpeed, -7.25f) << "a zero pending scroll changes nothing";
}

TEST_F(FrameLoopTest, GameInitStartsOnTheTitleWithFreshTitleVariables) {
    scene.current = Scene::Mugen;
    scene.next = Scene::Mugen;
    scene.dark = true;
    title.menuSelection = MenuEntry::Records;
    title.recordsSlide = 0;
    title.creditsDone = true;
    gameInit();
    EXPECT_EQ(scene.current, Scene::Title);
    EXPECT_EQ(scene.next, Scene::Title);
    EXPECT_FALSE(scene.dark);
    EXPECT_EQ(title.menuSelection, MenuEntry::None);
    EXPECT_EQ(title.recordsSlide, 1280);
    EXPECT_TRUE(title.creditsDone);
    EXPECT_EQ(saveData.keyMasks.light, 0x10);
    // gameInit leaves this flag as it was, so the test puts it back itself rather than hand it on
    // to the next one.
    title.creditsDone = false;
}

}  // namespace
