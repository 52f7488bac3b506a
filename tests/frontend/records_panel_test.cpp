/*
 * Opens the records panel from a fresh title and checks its slide, its closing and the text it
 * shows. The panel state lives in the shared title object, while positions and colours are read
 * from the headless log. The fixture clears that log once the panel is open, so what is counted
 * afterwards belongs to the panel's own frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

class RecordsPanelTest : public TitleTest {
protected:
    // Opens the panel with up and confirm held; the panel runs from the next frame.
    void openRecords() {
        confirmEntryOnFreshTitle(PadUp);
        ASSERT_TRUE(title.recordsOpen);
        headless::clearLog();
    }
};

struct SlideStep {
    int panelFrame;
    int slide;
    bool open;
};

// The slide starts at 1280 and loses 50 a frame: 1280 - 25 * 50 = 30 in frame 25. Frame 26 would
// pass 0, so the panel has arrived; the held input closes it and the slide goes back to 1280 for
// the next opening.
constexpr SlideStep slideSteps[] = {
    {1, 1230, true},
    {2, 1180, true},
    {25, 30, true},
    {26, 1280, false},
};

// Input held from the confirm on: ignored while the panel slides in, taken when it arrives.
TEST_F(RecordsPanelTest, SlidesInOver26FramesAndThenClosesOnHeldInput) {
    openRecords();
    int frame = 0;
    for (const SlideStep& step : slideSteps) {
        while (frame < step.panelFrame) {
            headless::clearLog();
            runTitleFrames(1);
            ++frame;
        }
        EXPECT_EQ(title.recordsSlide, step.slide) << "panel frame " << frame;
        EXPECT_EQ(title.recordsOpen, step.open) << "panel frame " << frame;
        // In the closing frame the panel is still drawn fully in place, although
        // title.recordsSlide already holds 1280 again. The expected positions therefore use 0
        // there.
        const int drawnSlide = step.open ? step.slide : 0;
        const std::vector<headless::LogEntry> boxes = callsOf(Call::DrawBox);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].c, 1280 - drawnSlide);
        EXPECT_EQ(callsOf(Call::DrawText).front().a, 10 - drawnSlide);
    }
    EXPECT_FALSE(title.menuLocked);

    // The confirm is still down, so the title opens the panel again at once.
    headless::clearLog();
    runTitleFrames(1);
    EXPECT_TRUE(title.recordsOpen);
    EXPECT_EQ(soundsPlayed(select1Sound), 1);
}

TEST_F(RecordsPanelTest, FadesTheRecordsHighlightOutWhileShown) {
    openRecords();
    // Falls by 5 a frame and stops at 0: 12, 7, 2, then 0 rather than -3.
    title.highlightAlpha = 12;
    runTitleFrames(1);
    EXPECT_EQ(title.highlightAlpha, 7);
    runTitleFrames(2);
    EXPECT_EQ(title.highlightAlpha, 0);
}

TEST_F(RecordsPanelTest, StaysOpenWithoutInputAndClosesOnAMouseClick) {
    openRecords();
    holdPad(0);
    // Well past the 26 frames of the slide, so the panel has arrived and is waiting for input.
    runTitleFrames(100);
    EXPECT_TRUE(title.recordsOpen);
    headless::setMouseButton(true);
    runTitleFrames(1);
    EXPECT_FALSE(title.recordsOpen);
}

struct RecordsCase {
    bool dark;
    std::vector<std::string> texts;
};

class RecordsShownTest : public RecordsPanelTest, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(RecordsShownTest, ShowsOnlyTheRecordsOfTheModeInForce) {
    // The first range and the first three times belong to the normal mode, the rest to the dark
    // one. Ranges are shown divided by 100. Times count hundredths of a second: 6123 is 6000 +
    // 123, shown as 1:01:23, and 599999 gives 99:59:99. A value of 0 is still shown, as zeros.
    saveData.bestRange[0] = 12350.0f;
    saveData.bestRange[1] = 0.0f;
    saveData.bestTimes[0] = 599999;
    saveData.bestTimes[1] = 6123;
    saveData.bestTimes[2] = 45;
    saveData.bestTimes[3] = 100;
    saveData.bestTimes[4] = 0;
    saveData.bestTimes[5] = 360001;
    scene.dark = GetParam().dark;
    openRecords();
    holdPad(0);
    runTitleFrames(1);
    const std::vector<headless::LogEntry> texts = callsOf(Call::DrawText);
    ASSERT_EQ(texts.size(), GetParam().texts.size());
    // The range heading and its value share the first row; the time heading and the three stages
    // share the second. Each x is where the text rests once the slide is 0.
    const int xs[] = {10, 300, 10, 300, 600, 900};
    const int ys[] = {205, 205, 305, 305, 305, 305};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, GetParam().texts[i]);
        EXPECT_EQ(texts[i].a, xs[i] - title.recordsSlide);
        EXPECT_EQ(texts[i].b, ys[i]);
        EXPECT_EQ(texts[i].c, DefaultFontSize);
        EXPECT_EQ(texts[i].colour, makeColor(255, 255, 255));
    }
    for (const headless::LogEntry& box : callsOf(Call::DrawBox)) EXPECT_EQ(box.colour, makeColor(60, 60, 60));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RecordsShownTest,
    ::testing::Values(RecordsCase{false,
                                  {"[ MUGEN ]", "High Range : 123.500000", "[ TIME ATTACK ]", "Stage 1 : 99:59:99",
                                   "Stage 2 : 1:01:23", "Stage 3 : 0:00:45"}},
                      RecordsCase{true,
                                  {"[ DARK MUGEN ]", "High Range : 0.000000", "[ DARK TIME ATTACK ]",
                                   "Stage 1 : 0:01:00", "Stage 2 : 0:00:00", "Stage 3 : 60:00:01"}}));

}  // namespace
}  // namespace titletest
