/*
 * Checks what a hudFrame call draws and which counters it moves: the distance or time readout, the
 * gauges with their marks, and the hint panel with its key names. Each test sets run, scene,
 * runner or hint state, calls hudFrame once per frame and reads the headless draw log. The log
 * piles up across frames, so tests that look at the draws of a later frame clear it first. The
 * hint panel's timer and slide carry over from call to call, and its tests count them frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "game/input.h"
#include "run_look_fixture.h"
#include "shared/assets.h"

namespace {

using headless::Call;
using runtest::callsOf;

class HudTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        hintImage = ImageId{9};
    }
    // Keeps only the parts cut from the hint sheet, image 9, since the gauge marks are drawn
    // through the same call.
    static std::vector<headless::LogEntry> hintDraws() {
        std::vector<headless::LogEntry> draws;
        for (const auto& part : callsOf(Call::DrawImagePart)) {
            if (part.image == ImageId{9}) draws.push_back(part);
        }
        return draws;
    }
};

TEST_F(HudTest, MugenReadoutShowsMetresAtFontSize32) {
    // The readout divides by 100 and prints six decimals, so 1234.5 becomes 12.345000.
    run.distance = 1234.5f;
    hudFrame({});
    const auto texts = callsOf(Call::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, " 12.345000 m ");
    EXPECT_EQ(texts[0].a, 10);
    EXPECT_EQ(texts[0].b, 10);
    EXPECT_EQ(texts[0].c, 32);
    EXPECT_EQ(texts[0].colour, makeColor(255, 255, 255));
    // The second size call must put 16 back, or text drawn later would keep size 32.
    const auto sizes = callsOf(Call::SetFontSize);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].a, 16);
}

struct ClockCase {
    bool goStarted;
    int millis;
    const char* text;
};

class TimeReadoutTest : public HudTest, public ::testing::WithParamInterface<ClockCase> {};

// elapsedCentis runs from clockStartMillis whether or not goStarted is set; only the split into
// minutes, seconds and hundredths waits for it. After go, 61239 ms is 6123 hundredths, shown as
// 1:01:23; before it, 61234 ms still shows zeros.
TEST_P(TimeReadoutTest, ClockIsSplitOnlyAfterGo) {
    const ClockCase& c = GetParam();
    scene.next = Scene::TimeAttack;
    run.goStarted = c.goStarted;
    run.clockStartMillis = 5000;
    headless::setMillis(5000 + c.millis);
    hudFrame(readFrameInput());
    const auto texts = callsOf(Call::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].c, 32);
    EXPECT_EQ(run.elapsedCentis, c.millis / 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeReadoutTest,
                         ::testing::Values(ClockCase{false, 61234, " TIME : 0:00:00"},
                                           ClockCase{true, 60000, " TIME : 1:00:00"},
                                           ClockCase{true, 61239, " TIME : 1:01:23"},
                                           ClockCase{true, 9, " TIME : 0:00:00"}));

TEST_F(HudTest, EndedRunFreezesTheClockAndHidesTheReadout) {
    scene.next = Scene::TimeAttack;
    run.goStarted = true;
    headless::setMillis(1230);
    hudFrame(readFrameInput());
    // From here elapsedCentis goes on to 9999, but clockFace keeps the 1 second and 23 hundredths
    // split on the frame before.
    run.ended = true;
    headless::setMillis(99990);
    headless::clearLog();
    hudFrame(readFrameInput());
    EXPECT_TRUE(callsOf(Call::DrawText).empty());
    EXPECT_EQ(clockFace.seconds, 1);
    EXPECT_EQ(clockFace.centis, 23);
    EXPECT_EQ(run.elapsedCentis, 9999);
}

// A gauge is three boxes: a black backing, the fill, then a frame over the same rectangle as the
// backing. The fill starts at x 10 and is one pixel wide per unit with the fraction dropped, so
// green 75.9 ends at 85 and an empty red gauge is a fill from 10 to 10.
TEST_F(HudTest, FourGaugesInTheirColoursAndNoneInDark) {
    runner().light = 600.0f;
    runner().red = 0.0f;
    runner().green = 75.9f;
    runner().blue = 150.0f;
    hudFrame({});
    const auto boxes = callsOf(Call::DrawBox);
    ASSERT_EQ(boxes.size(), 12u);
    struct Expected {
        int x1, y1, x2, y2;
        std::uint32_t colour;
    };
    const std::uint32_t white = makeColor(255, 255, 255), red = makeColor(255, 50, 50), green = makeColor(50, 255, 50),
                        blue = makeColor(90, 130, 255), black = makeColor(0, 0, 0);
    const Expected expected[12] = {
        {5, 697, 615, 713, black}, {10, 702, 610, 708, white}, {5, 697, 615, 713, white}, {5, 627, 165, 637, black},
        {10, 630, 10, 634, red},   {5, 627, 165, 637, red},    {5, 647, 165, 657, black}, {10, 650, 85, 654, green},
        {5, 647, 165, 657, green}, {5, 667, 165, 677, black},  {10, 670, 160, 674, blue}, {5, 667, 165, 677, blue},
    };
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(boxes[i].a, expected[i].x1) << i;
        EXPECT_EQ(boxes[i].b, expected[i].y1) << i;
        EXPECT_EQ(boxes[i].c, expected[i].x2) << i;
        EXPECT_EQ(boxes[i].d, expected[i].y2) << i;
        EXPECT_EQ(boxes[i].colour, expected[i].colour) << i;
    }

    scene.dark = true;
    hint.lowerFrame = 1;
    headless::clearLog();
    hudFrame({});
    // What boxes and texts remain are the readout and the light key drawn on the hint card.
    for (const headless::LogEntry& box : callsOf(Call::DrawBox)) EXPECT_GE(box.a, 1000) << "no gauge in Dark";
    EXPECT_EQ(callsOf(Call::DrawText).size(), 1u);
    const auto keys = callsOf(Call::DrawPromptText);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.back().text, "Z");
    EXPECT_EQ(hintDraws().size(), 2u);
}

// Each gauge carries the mark of the walls it breaks just right of its frame.
TEST_F(HudTest, EachGaugeHasItsShapeMarkBesideItAndNoneInDark) {
    gaugeMarksImage = ImageId{11};
    hudFrame({});
    std::vector<headless::LogEntry> marks;
    for (const auto& part : callsOf(Call::DrawImagePart)) {
        if (part.image == ImageId{11}) marks.push_back(part);
    }
    ASSERT_EQ(marks.size(), 4u);
    // A mark sits 5 pixels right of its gauge's frame, at 615 + 5 or 165 + 5, and each takes the
    // next 16-pixel column of the sheet.
    const struct { int x, y, sourceX; } expected[4] = {{620, 697, 0}, {170, 624, 16}, {170, 644, 32}, {170, 664, 48}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks[i].a, expected[i].x) << i;
        EXPECT_EQ(marks[i].b, expected[i].y) << i;
        EXPECT_EQ(marks[i].c, expected[i].sourceX) << i;
        EXPECT_EQ(marks[i].d, 0) << i;
    }
    scene.dark = true;
    headless::clearLog();
    hudFrame({});
    for (const auto& part : callsOf(Call::DrawImagePart)) EXPECT_NE(part.image, ImageId{11});
    gaugeMarksImage = ImageId::None;
}

// The panel moves 15 pixels a frame from the edge at 1300, so 20 steps bring it to 1000. It rests
// there until the timer passes 100, then moves back 15 a frame without a stop: the 40th step out
// is at 1000 + 600 = 1600.
TEST_F(HudTest, HintPanelEntersIn20FramesWaitsAndLeaves) {
    hint.upperFrame = 5;
    hint.lowerFrame = 2;
    std::vector<int> xs;
    for (int frame = 0; frame < 140; ++frame) {
        headless::clearLog();
        hudFrame({});
        const auto draws = hintDraws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].a, draws[1].a);
        EXPECT_EQ(draws[0].b, 20);
        xs.push_back(draws[0].a);
    }
    EXPECT_EQ(xs[0], 1285);
    EXPECT_EQ(xs[19], 1000);
    EXPECT_EQ(xs[20], 1000);
    EXPECT_EQ(xs[99], 1000);  // timer at exactly 100: still
    EXPECT_EQ(xs[100], 1015);
    EXPECT_EQ(xs[118], 1285);
    EXPECT_EQ(xs[119], 1300);  // gone past the edge, and it keeps going
    EXPECT_EQ(xs[139], 1600);
}

// The light makes the timer count 2 a frame, so 50 frames reach 100 and the next, at 102, starts
// the way out. The step itself stays 15, from -300 to -285.
TEST_F(HudTest, LightDoublesTheHintTimer) {
    hint.upperFrame = 4;
    hint.lowerFrame = 1;
    runner().lightOn = 1;
    for (int frame = 0; frame < 50; ++frame) hudFrame({});
    EXPECT_EQ(hint.timer, 100);
    EXPECT_EQ(hint.slide, -300);
    hudFrame({});
    EXPECT_EQ(hint.slide, -285);
}

// A restart comes from upperFrame differing from shownUpper, not from the write itself. The frame
// that sees the change also takes its first step, hence timer 1 and slide -15 rather than 0.
TEST_F(HudTest, SameUpperFrameDoesNotRestartThePanel) {
    hint.upperFrame = 6;
    for (int frame = 0; frame < 30; ++frame) hudFrame({});
    EXPECT_EQ(hint.timer, 30);
    hint.upperFrame = 6;
    hudFrame({});
    EXPECT_EQ(hint.timer, 31);
    hint.upperFrame = 7;
    hudFrame({});
    EXPECT_EQ(hint.timer, 1);
    EXPECT_EQ(hint.slide, -15);
    EXPECT_EQ(hint.shownUpper, 7);
}

// A lowerFrame of 0 stops only the drawing; five frames still slide the panel 5 * 15 = 75.
TEST_F(HudTest, NoLowerFrameHidesThePanelButItKeepsMoving) {
    hint.upperFrame = 8;
    hint.lowerFrame = 0;
    for (int frame = 0; frame < 5; ++frame) hudFrame({});
    EXPECT_TRUE(hintDraws().empty());
    EXPECT_EQ(hint.slide, -75);
    EXPECT_EQ(hint.timer, 5);
}

// Counts exact matches rather than just looking for one, as a card may show the same key twice.
int textsDrawn(const std::string& text) {
    int count = 0;
    for (const headless::LogEntry& entry : headless::log())
        count += entry.call == Call::DrawPromptText && entry.text == text;
    return count;
}

// The hint's keys are drawn by the game onto the card: the keyboard's keys, or the pad's buttons
// while the pad was the device last pressed, read as the frame loop reads it.
TEST_F(HudTest, HintKeysFollowTheDeviceLastPressed) {
    constexpr int KeyZ = 0x2C;
    hint.upperFrame = 6;
    hint.lowerFrame = 3;  // jump from platform to platform: the jump key twice
    // The steps build on each other: a key stays as set until a later step changes it, while
    // padBits replaces the pad's whole state. Only a new press switches the device. Holding or
    // letting go does not, and a second pad bit counts as new even while the first is held.
    const struct {
        const char* step;
        int key;  // a DirectInput key to set, -1 for none
        bool keyDown;
        int padBits;  // the pad's bits from this step on
        bool pad;     // the pad's buttons are shown
    } steps[] = {
        {"nothing pressed yet", -1, false, 0, false},
        {"a pad button", -1, false, 0x20, true},
        {"the pad held, a key pressed", KeyZ, true, 0x20, false},
        {"the key held, the pad let go", -1, false, 0, false},
        {"the key held, a pad direction", -1, false, 0x4, true},
        {"the key let go", KeyZ, false, 0x4, true},
        {"the pad still held, the key again", KeyZ, true, 0x4, false},
        {"a second pad bit while the first is held", -1, false, 0x4 | 0x10, true},
    };
    for (const auto& s : steps) {
        if (s.key >= 0) headless::setKey(s.key, s.keyDown);
        headless::setPadBits(static_cast<std::uint32_t>(s.padBits));
        headless::clearLog();
        hudFrame(readFrameInput());
        const auto draws = callsOf(Call::DrawImagePart);
        ASSERT_GE(draws.size(), 2u) << s.step;
        // The two halves of the card must be the last image parts logged. Counting from the front
        // could pick up gauge marks, which use the same call.
        const headless::LogEntry& upper = draws[draws.size() - 2];
        const headless::LogEntry& lower = draws.back();
        EXPECT_EQ(upper.image, ImageId{9}) << s.step;
        EXPECT_EQ(lower.image, ImageId{9}) << s.step;
        EXPECT_EQ(lower.c, 512) << s.step;
        EXPECT_EQ(lower.d, 256) << s.step;
        EXPECT_EQ(textsDrawn("X"), s.pad ? 0 : 2) << s.step;
        processMessages();
    }
}

// A moved key shows where it went, and the card keeps its place and its slide.
TEST_F(HudTest, HintKeysAreThePlayersOwn) {
    KeyPrompts prompts;
    std::snprintf(prompts.keyNames[0], sizeof prompts.keyNames[0], "%s", "Space");
    std::snprintf(prompts.keyNames[1], sizeof prompts.keyNames[1], "%s", "LShift");
    FrameInput input;
    // The input holds a pointer, so prompts must outlive both hudFrame calls, and the later change
    // to hintCards is seen without setting it again.
    input.prompts = &prompts;
    hint.upperFrame = 6;
    hint.lowerFrame = 4;  // the ram: light or jump
    headless::clearLog();
    hudFrame(input);
    EXPECT_EQ(textsDrawn("Space"), 1);
    EXPECT_EQ(textsDrawn("LShift"), 1);
    EXPECT_EQ(textsDrawn("X"), 0);
    const auto draws = callsOf(Call::DrawImagePart);
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws.back().a, 1300 + hint.slide);
    EXPECT_EQ(draws.back().b, 20);

    prompts.hintCards = false;
    headless::clearLog();
    const int slide = hint.slide;
    hudFrame(input);
    EXPECT_TRUE(hintDraws().empty()) << "hidden cards are not drawn";
    EXPECT_EQ(hint.slide, slide - 15) << "but move as ever";
}

struct FrameCase {
    int upper, lower;
    int upperSourceX, lowerSourceX;
};

class HintFrameTest : public HudTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(HintFrameTest, FramesPickTheirCellsOfTheSheet) {
    const FrameCase& c = GetParam();
    hint.upperFrame = c.upper;
    hint.lowerFrame = c.lower;
    hudFrame({});
    const auto draws = hintDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].c, c.upperSourceX);
    EXPECT_EQ(draws[0].d, 0);
    EXPECT_EQ(draws[1].c, c.lowerSourceX);
    EXPECT_EQ(draws[1].d, 256);
}

// Upper frames 4 to 8 pick the cell at (upper - 4) * 256 and lower frames 1 to 4 the one at (lower
// - 1) * 256; the values outside these ranges fall back to cell 0. A lower frame of -1 still
// draws, so hiding the panel is tied to 0 and not to being out of range.
INSTANTIATE_TEST_SUITE_P(Cases, HintFrameTest,
                         ::testing::Values(FrameCase{4, 1, 0, 0}, FrameCase{5, 2, 256, 256}, FrameCase{6, 3, 512, 512},
                                           FrameCase{7, 4, 768, 768}, FrameCase{8, 4, 1024, 768}, FrameCase{3, 5, 0, 0},
                                           FrameCase{9, -1, 0, 0}));

}  // namespace
