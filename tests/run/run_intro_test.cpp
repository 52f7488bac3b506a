/*
 * Plays the start of a run through runIntro alone and through runFrame, which also moves and draws
 * the runner. The intro fades in a Ready banner, holds it, starts the clock, then shows GO while
 * fading out; its progress is kept in run between calls. The runFrame tests check when the
 * controls come alive, the order of drawing within a frame, and how the intro, the end overlay and
 * the physics share state. Order is read from positions in the headless log.
 */
#include "game/input.h"
#include "run/light_effects.h"
#include "run/run_frame.h"
#include "runner/runner_fixture.h"
#include "shared/assets.h"

using runner_test::RunnerFixture;

namespace {

class Intro : public RunnerFixture {
protected:
    // Puts the run back before the go signal, so that the intro begins with its Ready part.
    void SetUp() override {
        RunnerFixture::SetUp();
        run.goStarted = false;
    }
    // The alpha of the last setBlend that switched blending on.
    static int bannerBlend() {
        // Stays -1 if blending was never switched on, which no real alpha can be mistaken for.
        int alpha = -1;
        for (const headless::LogEntry& e : headless::log()) {
            if (e.call == headless::Call::SetBlend && e.a == BlendAlpha) alpha = e.b;
        }
        return alpha;
    }
    // The result points into the headless log, so read it before the log is cleared or written
    // again.
    static const headless::LogEntry* lastText() {
        const headless::LogEntry* text = nullptr;
        for (const headless::LogEntry& e : headless::log()) {
            if (e.call == headless::Call::DrawText) text = &e;
        }
        return text;
    }
};

// The fade-in takes 84 frames at 3 a frame, cut to 250 at the end. The banner then holds for 100
// frames until frame 184 gives the go signal. GO is first drawn in frame 185, and 84 frames of
// fading out end in frame 268.
TEST_F(Intro, FollowsTheReadyGoTimeline) {
    int firstFullAlpha = 0, goFrame = 0, doneFrame = 0, firstGoDrawn = 0;
    // The limit of 300 ends the loop even if the intro never finishes.
    for (int frame = 1; frame <= 300 && !run.introDone; ++frame) {
        headless::clearLog();
        // The clock gains 16 ms a frame, so the recorded start time tells which frame set it: 1000
        // + 184 * 16 = 3944.
        headless::setMillis(1000 + frame * 16);
        const bool goBefore = run.goStarted;
        runIntro(readFrameInput());
        if (bannerBlend() == 250 && firstFullAlpha == 0) firstFullAlpha = frame;
        if (run.goStarted && !goBefore) goFrame = frame;
        const headless::LogEntry* text = lastText();
        ASSERT_NE(text, nullptr);
        if (text->text == " GO " && firstGoDrawn == 0) {
            firstGoDrawn = frame;
            EXPECT_EQ(bannerBlend(), 250);
            EXPECT_EQ(text->c, 50);
        }
        if (text->text == " Ready ") {
            EXPECT_EQ(text->c, 32);
        }
        if (run.introDone) doneFrame = frame;
    }
    EXPECT_EQ(firstFullAlpha, 84);
    EXPECT_EQ(goFrame, 184);
    EXPECT_EQ(run.clockStartMillis, 1000 + 184 * 16);
    EXPECT_EQ(firstGoDrawn, 185);
    EXPECT_EQ(doneFrame, 268);
    // The end overlay counts up bannerWidth and bannerAlpha as well, so the intro has to hand them
    // back at 0.
    EXPECT_EQ(run.bannerWidth + run.bannerAlpha + run.readyHoldFrames, 0);
}

TEST_F(Intro, BannerGrowsFifteenAPixelsFrameThenThree) {
    const int widths[] = {15, 30};
    for (int width : widths) {
        runIntro(readFrameInput());
        EXPECT_EQ(run.bannerWidth, width);
    }
    // Skips ahead to the last width reached in steps of 15; another such step would give 1290 and
    // pass 1280.
    run.bannerWidth = 1275;
    runIntro(readFrameInput());
    EXPECT_EQ(run.bannerWidth, 1278);
    headless::clearLog();
    runIntro(readFrameInput());
    EXPECT_EQ(run.bannerWidth, 1281);
    const headless::LogEntry* text = lastText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->a, 900 + 128);
    EXPECT_EQ(text->b, 300);
    int boxes = 0;
    for (const headless::LogEntry& e : headless::log()) {
        if (e.call != headless::Call::DrawBox) continue;
        ++boxes;
        // The upper bar runs from 0 to the width, the lower one from 1280 minus the width to 1280,
        // which is -1 at a width of 1281.
        EXPECT_TRUE((e.a == 0 && e.c == 1281 && e.b == 260) || (e.a == -1 && e.c == 1280 && e.b == 350));
    }
    EXPECT_EQ(boxes, 2);
}

// Jump is held from the first frame, yet counts only in the frame after the go signal of frame
// 184. No new press is needed.
TEST_F(Intro, ControlsComeAliveInFrame185) {
    hold(runner_test::JumpBit);
    for (int frame = 1; frame <= 185; ++frame) {
        // Hold the runner in place: this is about the intro, not the level.
        runner().x = 150.0f;
        runner().y = 220.0f;
        runner().vy = 0.0f;
        runFrame(readFrameInput());
        ASSERT_FALSE(run.failed);
        EXPECT_EQ(runner().jumpCount, frame == 185 ? 1 : 0) << "frame " << frame;
    }
}

class RunFrame : public RunnerFixture {
protected:
    // Returns a position in the log, so comparing two results compares drawing order; -1 means the
    // image was not drawn.
    static int firstDrawOf(ImageId image) {
        const auto& log = headless::log();
        for (size_t i = 0; i < log.size(); ++i) {
            const bool draw = log[i].call == headless::Call::DrawImagePart || log[i].call == headless::Call::DrawImage;
            if (draw && log[i].image == image) return static_cast<int>(i);
        }
        return -1;
    }
};

// Sparks go behind the runner so its silhouette stays readable in its own light, and each is
// drawn where the frame left it: the first lit frame already shows the sparks it threw.
TEST_F(RunFrame, DrawsBlocksThenSparksThenTheRunnerThenTheBanner) {
    // Each image gets its own id so that its draws can be told apart in the log.
    mapDarkImage = ImageId{41};
    playerImage = ImageId{42};
    particleImage = ImageId{43};
    run.goStarted = false;
    runner().light = 100.0f;
    runner().lightOn = 1;
    runFrame(readFrameInput());
    const int block = firstDrawOf(ImageId{41}), sprite = firstDrawOf(ImageId{42}), spark = firstDrawOf(ImageId{43});
    int banner = -1;
    const auto& log = headless::log();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].call == headless::Call::DrawText && log[i].text == " Ready ") banner = static_cast<int>(i);
    }
    // A missing draw gives -1 and would pass the comparisons below, so block and spark are checked
    // first. The chain of comparisons then covers sprite and banner.
    ASSERT_GE(block, 0);
    ASSERT_GE(spark, 0);
    EXPECT_LT(block, spark);
    EXPECT_LT(spark, sprite);
    EXPECT_LT(sprite, banner);
    // Matches the first active spark in the pool with the first spark drawn. Positions are kept in
    // hundredths of a pixel, hence the division by 100.
    const Spark* first = nullptr;
    for (const Spark& s : effects.sparks) {
        if (s.active && first == nullptr) first = &s;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log[spark].a, first->x / 100) << "a spark is drawn where this frame moved it, not a frame behind";
    EXPECT_EQ(log[spark].b, first->y / 100);
    mapDarkImage = playerImage = particleImage = ImageId::None;
}

TEST_F(RunFrame, FailedRunnerIsNeitherMovedNorDrawn) {
    playerImage = ImageId{42};
    run.failed = true;
    run.ended = true;
    runner().vy = 3.0f;
    runFrame(readFrameInput());
    EXPECT_FLOAT_EQ(runner().y, 220.0f);
    for (const headless::LogEntry& e : headless::log()) {
        EXPECT_FALSE(e.call == headless::Call::DrawImagePart && e.image == ImageId{42});
    }
    playerImage = ImageId::None;
}

// The overlay and the intro each add 15 to bannerWidth in the same frame, which makes 30. The
// overlay is recognised by its box colour, the banner by its text.
TEST_F(RunFrame, AnEndDuringTheIntroDrawsTheOverlayAndThenTheBannerOnSharedValues) {
    run.goStarted = false;
    run.ended = true;
    run.failed = true;
    runFrame(readFrameInput());
    int overlay = -1, banner = -1;
    const auto& log = headless::log();
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].call == headless::Call::DrawBox && log[i].colour == makeColor(20, 20, 50) && overlay < 0) {
            overlay = static_cast<int>(i);
        }
        if (log[i].call == headless::Call::DrawText && log[i].text == " Ready ") banner = static_cast<int>(i);
    }
    ASSERT_GE(overlay, 0);
    EXPECT_LT(overlay, banner);
    EXPECT_EQ(run.bannerWidth, 30) << "both grew the same bars";
}

// The pending 5 replaces -20 and the rest of the frame takes off 1.5, leaving 3.5. Taken over
// after the physics, it would still be 5.
TEST_F(RunFrame, PendingScrollTakesOverBeforeThePhysics) {
    run.introDone = true;
    runner().scrollSpeed = -20.0f;
    runner().pendingScroll = 5.0f;
    runFrame(readFrameInput());
    EXPECT_FLOAT_EQ(runner().pendingScroll, 0.0f);
    EXPECT_FLOAT_EQ(runner().scrollSpeed, 3.5f);
}

}  // namespace
