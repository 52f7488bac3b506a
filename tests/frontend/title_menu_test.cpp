/*
 * Drives the title screen frame by frame over the headless platform and checks what its menu makes
 * of held input: which entry is selected, what a confirm changes, what is drawn and which sounds
 * start. Each test runs the 103 frames that end the credits and counts on from there, because the
 * menu listens only once its alpha has reached 255. Results are read from the global title and
 * scene state and from the call log. The log grows until it is cleared, so a test that measures a
 * few frames clears it just before them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

class TitleMenuTest : public TitleTest {
protected:
    // From a fresh process to the first frame in which the menu takes input.
    void reachMenu(std::uint32_t heldBits = 0) {
        // The bits go down before the first credit frame and stay down. The credits end with the
        // menu at alpha 5, and 50 more frames of 5 each bring it to 255, where the held bits are
        // acted on. A direction passed with the confirm is therefore already chosen and confirmed
        // on return.
        holdPad(heldBits);
        finishCredits();
        fadeMenuIn();
    }
};

struct DirectionCase {
    std::uint32_t bit;
    MenuEntry entry;
};

class HeldDirectionTest : public TitleMenuTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(HeldDirectionTest, IsTakenInTheFiftyFirstFrameOfTheFadeIn) {
    holdPad(GetParam().bit);
    finishCredits();
    // Alpha is 5 when the credits end, so 49 frames give 5 + 49 * 5 = 250, one step short of the
    // value at which the menu listens.
    runTitleFrames(49);
    EXPECT_EQ(title.menuAlpha, 250);
    EXPECT_EQ(title.menuSelection, MenuEntry::None);
    EXPECT_EQ(soundsPlayed(select2Sound), 0);

    runTitleFrames(1);
    EXPECT_EQ(title.menuAlpha, 255);
    EXPECT_EQ(title.menuSelection, GetParam().entry);
    EXPECT_EQ(soundsPlayed(select2Sound), 1);
    // A change of selection starts the new highlight from nothing, and it has not begun to grow in
    // this frame.
    EXPECT_EQ(title.highlightAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Directions, HeldDirectionTest,
                         ::testing::Values(DirectionCase{PadLeft, MenuEntry::Mugen},
                                           DirectionCase{PadRight, MenuEntry::TimeAttack},
                                           DirectionCase{PadDown, MenuEntry::DarkToggle},
                                           DirectionCase{PadUp, MenuEntry::Records}));

struct ChordCase {
    MenuEntry startSelection;
    std::uint32_t bits;
    int cursorSounds;
    MenuEntry endSelection;
};

class DirectionChordTest : public TitleMenuTest, public ::testing::WithParamInterface<ChordCase> {};

// Every held direction whose entry is not selected moves the cursor; the last one tested wins.
TEST_P(DirectionChordTest, MovesOncePerDirectionThatChangesTheSelection) {
    const ChordCase& c = GetParam();
    reachMenu();
    // Written straight into the state, so that a case can start from any entry without presses
    // whose sounds would be counted.
    title.menuSelection = c.startSelection;
    headless::clearLog();
    holdPad(c.bits);
    runTitleFrames(1);
    EXPECT_EQ(soundsPlayed(select2Sound), c.cursorSounds);
    EXPECT_EQ(title.menuSelection, c.endSelection);
}

// Each direction is compared with the selection left by the one before it. From Records, left
// selects Mugen and up then goes back to Records: two sounds and no net move. From TimeAttack,
// right finds its own entry selected and stays silent, then down moves once.
INSTANTIATE_TEST_SUITE_P(
    Chords, DirectionChordTest,
    ::testing::Values(ChordCase{MenuEntry::None, PadLeft | PadUp, 2, MenuEntry::Records},
                      ChordCase{MenuEntry::None, PadLeft | PadRight | PadDown | PadUp, 4, MenuEntry::Records},
                      ChordCase{MenuEntry::Mugen, PadLeft | PadUp, 1, MenuEntry::Records},
                      ChordCase{MenuEntry::Records, PadLeft | PadUp, 2, MenuEntry::Records},
                      ChordCase{MenuEntry::Records, PadUp, 0, MenuEntry::Records},
                      ChordCase{MenuEntry::TimeAttack, PadRight | PadDown, 1, MenuEntry::DarkToggle}));

TEST_F(TitleMenuTest, ConfirmWithNothingSelectedDoesNothingUntilADirectionIsChosen) {
    reachMenu(PadConfirm);
    runTitleFrames(100);
    EXPECT_EQ(title.menuSelection, MenuEntry::None);
    EXPECT_FALSE(title.menuLocked);
    EXPECT_EQ(soundsPlayed(select1Sound), 0);
    EXPECT_EQ(scene.next, Scene::Title);

    // The confirm was not released in between, yet it works at once: it is read as a held state,
    // and the direction is applied before it within the same frame.
    holdPad(PadConfirm | PadLeft);
    runTitleFrames(1);
    EXPECT_EQ(soundsPlayed(select1Sound), 1);
    EXPECT_EQ(scene.next, Scene::Mugen);
}

// What must hold in the very frame of the confirm. The dark toggle is the one entry that leaves
// the menu unlocked, since it can be confirmed again.
struct ConfirmCase {
    std::uint32_t direction;
    Scene scene;
    bool stageListOpen;
    bool recordsPanelOpen;
    bool dark;
    bool locked;
};

class ConfirmEntryTest : public TitleMenuTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmEntryTest, ActsOnTheSelectedEntry) {
    const ConfirmCase& c = GetParam();
    holdPad(c.direction | PadConfirm);
    finishCredits();
    runTitleFrames(49);
    EXPECT_EQ(soundsPlayed(select1Sound), 0) << "a confirm during the fade-in is ignored";

    const TitleResult result = runTitleFrames(1);
    // Stay is returned for Mugen too: that change of scene is requested through scene.next, not
    // through the result.
    EXPECT_EQ(result, TitleResult::Stay);
    EXPECT_EQ(soundsPlayed(select1Sound), 1);
    EXPECT_EQ(title.menuRepeatDelay, 30);
    EXPECT_EQ(scene.next, c.scene);
    EXPECT_EQ(title.stageSelectOpen, c.stageListOpen);
    EXPECT_EQ(title.recordsOpen, c.recordsPanelOpen);
    EXPECT_EQ(scene.dark, c.dark);
    EXPECT_EQ(title.menuLocked, c.locked);
}

INSTANTIATE_TEST_SUITE_P(Entries, ConfirmEntryTest,
                         ::testing::Values(ConfirmCase{PadLeft, Scene::Mugen, false, false, false, true},
                                           ConfirmCase{PadRight, Scene::Title, true, false, false, true},
                                           ConfirmCase{PadDown, Scene::Title, false, false, true, false},
                                           ConfirmCase{PadUp, Scene::Title, false, true, false, true}));

TEST_F(TitleMenuTest, TakesNoInputOnceMugenIsConfirmed) {
    reachMenu(PadLeft | PadConfirm);
    ASSERT_EQ(scene.next, Scene::Mugen);
    // Drops the sounds of the first confirm, so that the sum below counts only what the next 30
    // frames play.
    headless::clearLog();
    holdPad(PadRight | PadConfirm);
    runTitleFrames(30);
    EXPECT_EQ(title.menuSelection, MenuEntry::Mugen);
    EXPECT_EQ(soundsPlayed(select1Sound) + soundsPlayed(select2Sound), 0);
    EXPECT_FALSE(title.stageSelectOpen);
}

TEST_F(TitleMenuTest, HeldConfirmOnTheDarkToggleFlipsAgainEvery31Frames) {
    reachMenu(PadDown | PadConfirm);
    ASSERT_TRUE(scene.dark);
    // The toggle throws alpha back to 100. At 5 a frame it is 250 after 30 frames and 255 in the
    // 31st, where the confirm still held acts again.
    EXPECT_EQ(title.menuAlpha, 100);
    EXPECT_EQ(title.menuSelection, MenuEntry::DarkToggle);
    // Toggle 1 happened inside reachMenu, so even toggles lead back to light and odd ones to dark.
    for (int toggle = 2; toggle <= 4; ++toggle) {
        runTitleFrames(30);
        EXPECT_EQ(scene.dark, toggle % 2 == 0) << "toggle " << toggle << " came early";
        EXPECT_EQ(title.menuAlpha, 250);
        runTitleFrames(1);
        EXPECT_EQ(scene.dark, toggle % 2 == 1) << "toggle " << toggle;
        EXPECT_EQ(title.menuAlpha, 100);
        EXPECT_EQ(title.menuSelection, MenuEntry::DarkToggle);
    }
    EXPECT_EQ(soundsPlayed(select1Sound), 4);
}

// The parameters are built before any test body runs, so they carry the address of the image and
// the handle is read only when it is compared.
struct BackdropCase {
    bool dark;
    ImageId* image;
};

class BackdropTest : public TitleMenuTest, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(BackdropTest, DrawsTheBackdropOfTheModeInForceTwiceSideBySide) {
    scene.dark = GetParam().dark;
    finishCredits();
    headless::clearLog();
    runTitleFrames(1);
    const std::vector<headless::LogEntry> draws = callsOf(Call::DrawImage);
    ASSERT_GE(draws.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(draws[i].image, *GetParam().image);
        EXPECT_EQ(draws[i].a, 640 * i);
        EXPECT_EQ(draws[i].b, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BackdropTest,
                         ::testing::Values(BackdropCase{false, &titleBack1Image}, BackdropCase{true, &townDarkImage}));

struct Placed {
    ImageId* image;
    int x, y;
};

struct HighlightCase {
    MenuEntry selection;
    std::vector<Placed> highlight;
};

class HighlightTest : public TitleMenuTest, public ::testing::WithParamInterface<HighlightCase> {};

// Backdrop, highlight, then the menu images, each group at its own alpha.
TEST_P(HighlightTest, DrawsTheSelectedHighlightBetweenBackdropAndMenu) {
    finishCredits();
    // Sixty frames are more than the 51 of the fade-in, so backdrop and menu are at a steady 255,
    // distinct from the 120 given to the highlight.
    runTitleFrames(60);
    title.menuSelection = GetParam().selection;
    title.highlightAlpha = 120;
    headless::clearLog();
    runTitleFrames(1);

    std::vector<Placed> expected = {{&titleBack1Image, 0, 0}, {&titleBack1Image, 640, 0}};
    for (const Placed& p : GetParam().highlight) expected.push_back(p);
    const std::vector<Placed> menu = {{&titleRankingImage, 530, 440}, {&titleMugenImage, 380, 530},
                                      {&titleTimeImage, 750, 530},    {&titleQuestionImage, 630, 620},
                                      {&titleCommandImage, 590, 500}, {&titleLogoImage, 370, 60}};
    expected.insert(expected.end(), menu.begin(), menu.end());

    int blendAlpha = -1;
    std::size_t drawn = 0;
    // The log is walked directly because each draw has to be paired with the blend call before it;
    // callsOf keeps one kind of call and would lose that order.
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == Call::SetBlend) blendAlpha = entry.a == BlendNone ? -1 : entry.b;
        if (entry.call != Call::DrawImage) continue;
        ASSERT_LT(drawn, expected.size());
        const Placed& want = expected[drawn];
        // Draws 0 and 1 are the backdrop. Records has two highlight pictures, so draws 2 and 3
        // must be at 120 and the menu starts at 4; for None the range is empty.
        const bool isHighlight = drawn >= 2 && drawn < 2 + GetParam().highlight.size();
        EXPECT_EQ(entry.image, *want.image) << "draw " << drawn;
        EXPECT_EQ(entry.a, want.x) << "draw " << drawn;
        EXPECT_EQ(entry.b, want.y) << "draw " << drawn;
        EXPECT_EQ(blendAlpha, isHighlight ? 120 : 255) << "draw " << drawn;
        ++drawn;
    }
    // Catches pictures left out at the end, which the loop cannot notice.
    EXPECT_EQ(drawn, expected.size());
    EXPECT_EQ(blendAlpha, -1) << "blending is left on";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HighlightTest,
    ::testing::Values(HighlightCase{MenuEntry::None, {}}, HighlightCase{MenuEntry::Mugen, {{&titleRedImage, 0, 0}}},
                      HighlightCase{MenuEntry::TimeAttack, {{&titleBlueImage, 690, 0}}},
                      HighlightCase{MenuEntry::DarkToggle, {{&titleWhiteImage, 290, 605}}},
                      HighlightCase{MenuEntry::Records, {{&titleGreen1Image, 40, 0}, {&titleGreen2Image, 659, 0}}}));

TEST_F(TitleMenuTest, KeepsTheTitleMusicLoopingAndRestartsItAfterAStop) {
    finishCredits();
    runTitleFrames(20);
    // One start over all these frames: the title may start the track only while it is not playing.
    EXPECT_EQ(soundsPlayed(titleMusic), 1);
    EXPECT_EQ(callsOf(Call::PlaySound).front().a, static_cast<int>(Play::Loop));
    stopSound(titleMusic);
    runTitleFrames(1);
    EXPECT_EQ(soundsPlayed(titleMusic), 2);
}

// Keys and pad buttons that a player can use for every entry, as the menu hears them.
struct InputRoute {
    const char* name;
    int leftKey, rightKey, downKey, upKey, confirmKey;  // DirectInput codes, 0 for the pad
};

constexpr InputRoute inputRoutes[] = {
    {"ArrowsAndX", 0xCB, 0xCD, 0xD0, 0xC8, 0x2D},
    {"NumpadAndX", 0x4B, 0x4D, 0x50, 0x48, 0x2D},
    {"Pad", 0, 0, 0, 0, 0},
};

class InputRouteTest : public TitleMenuTest, public ::testing::WithParamInterface<InputRoute> {
protected:
    // Replaces the whole keyboard and pad state, so whatever the previous call held is released.
    // Key code 0 selects the pad and sends an empty keyboard; otherwise the pad is sent as 0, so
    // neither route can help the other.
    void hold(int key, std::uint32_t padBit, bool confirm) {
        std::uint8_t keys[256] = {};
        std::uint32_t pad = 0;
        if (key != 0) {
            keys[key] = 1;
            if (confirm) keys[GetParam().confirmKey] = 1;
        } else {
            pad = padBit | (confirm ? PadConfirm : 0);
        }
        headless::setKeyboard(keys);
        holdPad(pad);
    }
};

TEST_P(InputRouteTest, ReachesAndConfirmsEveryEntry) {
    const InputRoute& r = GetParam();
    finishCredits();
    fadeMenuIn();
    // The steps build on one another, and Mugen comes last because confirming it leaves the menu
    // locked.
    hold(r.upKey, PadUp, true);
    runTitleFrames(1);
    EXPECT_TRUE(title.recordsOpen);
    hold(r.upKey, PadUp, false);
    runTitleFrames(26);
    EXPECT_FALSE(title.recordsOpen);

    hold(r.downKey, PadDown, true);
    runTitleFrames(1);
    EXPECT_TRUE(scene.dark);
    hold(r.downKey, PadDown, false);
    // The toggle put alpha back to 100, and 31 frames bring it to 255 before the next entry is
    // tried.
    runTitleFrames(31);

    hold(r.rightKey, PadRight, true);
    runTitleFrames(1);
    EXPECT_TRUE(title.stageSelectOpen);
    // Left alone closes the stage list; the confirm is added only in the next frame, when left
    // reaches the menu itself.
    hold(r.leftKey, PadLeft, false);
    runTitleFrames(1);
    EXPECT_FALSE(title.stageSelectOpen);

    hold(r.leftKey, PadLeft, true);
    runTitleFrames(1);
    EXPECT_EQ(scene.next, Scene::Mugen);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which
// binds the name of a new route too.
std::string routeName(const ::testing::TestParamInfo<InputRoute>& route) { return route.param.name; }

INSTANTIATE_TEST_SUITE_P(Routes, InputRouteTest, ::testing::ValuesIn(inputRoutes), routeName);

}  // namespace
}  // namespace titletest
