/*
 * Checks that updateBackground moves, wraps, fades and draws the row of town panels in one call. A
 * test puts the four panels and the runner's speed and light into the shared game state, calls
 * updateBackground once per simulated frame, then reads the panels back or looks at the draw calls
 * kept in the headless log.
 */
#include <gtest/gtest.h>

#include "run_look_fixture.h"
#include "shared/assets.h"

namespace {

using headless::Call;
using runtest::callsOf;

class BackgroundTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        townDarkImage = ImageId{3};
        townImage = ImageId{4};
        placePanels(0, 640, 1280, 1920);
    }
    static void placePanels(int a, int b, int c, int d) {
        // Four positions are given, so BackgroundPanelCount may not exceed four or the loop reads
        // past xs.
        const int xs[4] = {a, b, c, d};
        for (int i = 0; i < BackgroundPanelCount; ++i) background.panels[i] = BackgroundPanel{xs[i], 0};
    }
};

struct ScrollCase {
    float scrollSpeed;
    bool lightOn;
    int step;
};

class PanelScrollTest : public BackgroundTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(PanelScrollTest, PanelsFollowTheWorldAtTheirOwnRate) {
    const ScrollCase& c = GetParam();
    runner().scrollSpeed = c.scrollSpeed;
    runner().lightOn = c.lightOn;
    updateBackground();
    EXPECT_EQ(background.panels[0].x, c.step);
    EXPECT_EQ(background.panels[3].x, 1920 + c.step);
}

// Unlit panels move at half the scroll speed, cut toward zero: -11 gives -5.5 and so -5. With the
// light on, no single factor with one truncation fits: 1.3 turns -10 into -13 but -7.5 into -9,
// where -8 is expected.
INSTANTIATE_TEST_SUITE_P(Cases, PanelScrollTest,
                         ::testing::Values(ScrollCase{-10.0f, false, -5}, ScrollCase{-10.0f, true, -13},
                                           ScrollCase{-10.9f, false, -5}, ScrollCase{-11.0f, false, -5},
                                           ScrollCase{-7.5f, true, -8}, ScrollCase{-0.9f, true, 0},
                                           ScrollCase{6.0f, false, 3}, ScrollCase{6.0f, true, 7}));

TEST_F(BackgroundTest, PanelPastTheLeftEdgeJoinsBehindTheRightmost) {
    placePanels(-641, -40, 600, 1240);
    updateBackground();
    EXPECT_EQ(background.panels[0].x, 1880);
    EXPECT_EQ(background.panels[1].x, -40);
}

// The rightmost position has to be current for each wrap: panel 0 lands at 2100 + 640 = 2740, and
// panel 1 then at 2740 + 640 = 3380. One maximum taken before the pass would stack both at 2740.
TEST_F(BackgroundTest, WrapCountsPanelsWrappedEarlierInThePass) {
    placePanels(-700, -650, 2000, 2100);
    updateBackground();
    EXPECT_EQ(background.panels[0].x, 2740);
    EXPECT_EQ(background.panels[1].x, 3380);
}

TEST_F(BackgroundTest, PanelsFarToTheRightNeverWrap) {
    placePanels(5000, 640, 1280, 1920);
    runner().scrollSpeed = 20.0f;
    updateBackground();
    EXPECT_EQ(background.panels[0].x, 5010);
}

// Steps of 10 are clamped at both ends: 100 + 10 stops at 105, and 5 - 10 stops at 0.
TEST_F(BackgroundTest, LitTownRisesTo105In11FramesAndFallsBackIn11) {
    runner().lightOn = 1;
    const int rising[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 105, 105};
    for (int expected : rising) {
        updateBackground();
        for (const BackgroundPanel& panel : background.panels) ASSERT_EQ(panel.lightAlpha, expected);
    }
    runner().lightOn = 0;
    const int falling[12] = {95, 85, 75, 65, 55, 45, 35, 25, 15, 5, 0, 0};
    for (int expected : falling) {
        updateBackground();
        for (const BackgroundPanel& panel : background.panels) ASSERT_EQ(panel.lightAlpha, expected);
    }
}

TEST_F(BackgroundTest, EachPanelDrawsDarkTownThenBlendedLitTown) {
    runner().lightOn = 1;
    updateBackground();
    const auto& log = headless::log();
    ASSERT_EQ(log.size(), 16u);
    for (int panel = 0; panel < 4; ++panel) {
        const auto* entry = &log[panel * 4];
        EXPECT_EQ(entry[0].call, Call::DrawImage);
        EXPECT_EQ(entry[0].image, ImageId{3});
        EXPECT_EQ(entry[0].a, background.panels[panel].x);
        EXPECT_EQ(entry[0].b, 0);
        EXPECT_EQ(entry[1].call, Call::SetBlend);
        EXPECT_EQ(entry[1].a, BlendAlpha);
        EXPECT_EQ(entry[1].b, 10);
        EXPECT_EQ(entry[2].call, Call::DrawImage);
        EXPECT_EQ(entry[2].image, ImageId{4});
        EXPECT_EQ(entry[3].call, Call::SetBlend);
        EXPECT_EQ(entry[3].a, BlendNone);
    }
}

}  // namespace
