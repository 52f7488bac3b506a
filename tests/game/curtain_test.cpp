/*
 * Checks the curtain that hides a change of scene by setting scene.next and dispatching whole
 * frames until the current scene follows. Closing moves the curtain 20 a frame up to 600, where
 * the scene is switched and the opening begins within the same frame. For each frame the curtain's
 * boxes, text and blend alphas are filtered out of the call log and compared with values computed
 * from the position. The last test records the order in which stopAllMusic stops its tracks.
 */
#include <string>
#include <vector>

#include "app/shell_fixture.h"
#include "frontend/title.h"
#include "game/input.h"
#include "platform/platform.h"
#include "shared/assets.h"

namespace {

// Lists of boxes are compared element by element, so a bar drawn out of order fails as well as a
// misplaced one.
struct Box {
    int x1, y1, x2, y2;
    std::uint32_t colour;
    bool operator==(const Box&) const = default;
};

struct FrameDraws {
    std::vector<Box> boxes;
    std::vector<std::string> texts;
    std::vector<int> blendAlphas;  // alphas of the blend-on calls the curtain's boxes are drawn with
};

// Shares its index with BarColour: entries 0 to 6 are the upper bars, 7 to 11 the lower ones.
constexpr int BarX[][2] = {{0, 182},     {182, 364}, {364, 546}, {546, 728}, {728, 910},  {910, 1092},
                           {1092, 2372}, {0, 256},   {256, 512}, {512, 768}, {768, 1024}, {1024, 1280}};
const std::uint32_t BarColour[] = {0x969696, 0xFAFA32, 0x9696FA, 0x32FA32, 0xFA32BE, 0xFA1E1E,
                                   0x1E1EFF, 0x0A1E69, 0xC8C8C8, 0x8C0096, 0x141414, 0x282828};

constexpr std::uint32_t LoadingBarColour = 0x323232;

// Colour is all that tells the curtain's boxes from those of the scene, so a scene box in one of
// these colours would be counted as the curtain's.
bool isCurtainColour(std::uint32_t colour) {
    for (std::uint32_t bar : BarColour) {
        if (colour == bar) return true;
    }
    return colour == LoadingBarColour;
}

// As p grows the upper bars come down and the lower ones go up. Closing at 600, they span 0 to 590
// and 560 to 720 and so overlap; opening at 580, they span -20 to 530 and 620 to 740.
std::vector<Box> expectedBoxes(int p, bool closing) {
    std::vector<Box> boxes;
    for (int i = 0; i < 12; ++i) {
        const bool upper = i < 7;
        const int y1 = upper ? p - 600 : (closing ? 1160 : 1200) - p;
        const int y2 = upper ? p - (closing ? 10 : 50) : 1320 - p;
        boxes.push_back({BarX[i][0], y1, BarX[i][1], y2, BarColour[i]});
    }
    // The loading bar comes last and changes width by 40 a frame: when closing it is 160 wide at p
    // = 20 and 1320 at p = 600.
    boxes.push_back(closing ? Box{0, 560, 2 * p + 120, 600, 0x323232} : Box{0, 550, 2 * p + 80, 600, 0x323232});
    return boxes;
}

class CurtainTest : public ShellTest {
protected:
    FrameDraws dispatchOneFrame() {
        headless::clearLog();
        dispatchScene(readFrameInput());
        FrameDraws draws;
        // The title under the curtain blends too; only the alphas that boxes are drawn with count.
        int blendAlpha = -1;
        for (const headless::LogEntry& entry : headless::log()) {
            // Only the curtain's own drawings: the scene under it draws boxes and text too.
            if (entry.call == headless::Call::DrawBox && isCurtainColour(entry.colour)) {
                draws.boxes.push_back({entry.a, entry.b, entry.c, entry.d, entry.colour});
                if (blendAlpha >= 0) draws.blendAlphas.push_back(blendAlpha);
                // One blend call covers a whole run of boxes; forgetting it after the first box
                // records its alpha once, not once per bar.
                blendAlpha = -1;
            }
            if (entry.call == headless::Call::DrawText && entry.text == "Now Loading ...")
                draws.texts.push_back(entry.text);
            if (entry.call == headless::Call::SetBlend) blendAlpha = entry.a == BlendAlpha ? entry.b : -1;
        }
        return draws;
    }
};

TEST_F(CurtainTest, ClosesIn30FramesWithNowLoadingInTheLastSix) {
    scene.next = Scene::Mugen;
    for (int frame = 1; frame <= 30; ++frame) {
        const FrameDraws draws = dispatchOneFrame();
        const int p = 20 * frame;
        EXPECT_EQ(curtain.pos, frame < 30 ? p : 580) << "the opening starts in the switch frame";
        EXPECT_EQ(scene.current, frame < 30 ? Scene::Title : Scene::Mugen) << "frame " << frame;
        // Alpha grows by 10 to 240 in frame 24, then stands at 255 from frame 25.
        const int alpha = frame < 25 ? 10 * frame : 255;
        EXPECT_EQ(curtain.alpha, frame < 30 ? alpha : 245) << "frame " << frame;

        std::vector<Box> expected = expectedBoxes(p, true);
        // Position 600 is not visible from outside: frame 30 draws the closing there, switches the
        // scene and at once draws the first opening step at 580 with alpha 245, so 26 boxes appear
        // instead of 13.
        if (frame == 30) {
            const std::vector<Box> opening = expectedBoxes(580, false);
            expected.insert(expected.end(), opening.begin(), opening.end());
        }
        EXPECT_EQ(draws.boxes, expected) << "frame " << frame;
        ASSERT_FALSE(draws.blendAlphas.empty());
        EXPECT_EQ(draws.blendAlphas.front(), alpha);
        const std::vector<std::string> loading =
            frame >= 25 ? std::vector<std::string>{"Now Loading ..."} : std::vector<std::string>{};
        EXPECT_EQ(draws.texts, loading) << "frame " << frame;
    }
    EXPECT_TRUE(curtain.opening);
}

TEST_F(CurtainTest, OpensOverTheNewSceneIn30FramesCountingTheSwitchFrame) {
    scene.next = Scene::Mugen;
    int frames = 0;
    while (scene.current != Scene::Mugen) dispatchOneFrame();
    // The switch frame already made the first opening step, so the position is 600 - 20 * frames
    // and reaches 0 in frame 30.
    frames = 1;
    int lastVisibleFrame = 1;
    while (curtain.opening) {
        ++frames;
        const FrameDraws draws = dispatchOneFrame();
        EXPECT_EQ(draws.boxes, expectedBoxes(curtain.pos, false));
        // Alpha is 255 - 10 * frames, which leaves 5 in frame 25 and nothing from frame 26 on,
        // although the boxes are still drawn until the end.
        if (curtain.alpha > 0) lastVisibleFrame = frames;
        // Ends the loop if the curtain never finishes opening.
        ASSERT_LE(frames, 40);
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(lastVisibleFrame, 25);
    EXPECT_EQ(curtain.pos, 0);
    EXPECT_TRUE(dispatchOneFrame().boxes.empty());
}

TEST_F(CurtainTest, TheSwitchFrameResetsTheTitleOnlyWhenARunStarts) {
    title.menuSelection = MenuEntry::TimeAttack;
    title.stageCursor = 3;
    title.creditsDone = true;
    title.stageSelectOpen = true;
    scene.next = Scene::TimeAttack;
    for (int frame = 1; frame < 30; ++frame) dispatchOneFrame();
    EXPECT_EQ(title.menuSelection, MenuEntry::TimeAttack) << "no reset before the curtain is shut";
    dispatchOneFrame();
    EXPECT_EQ(title.menuSelection, MenuEntry::None);
    EXPECT_EQ(title.stageCursor, 1);
    // The reset covers only part of the title: the finished credits and the open list survive it.
    EXPECT_TRUE(title.creditsDone);
    EXPECT_TRUE(title.stageSelectOpen);

    while (curtain.opening) dispatchOneFrame();
    title.menuSelection = MenuEntry::Records;
    scene.next = Scene::Title;
    for (int frame = 1; frame <= 30; ++frame) dispatchOneFrame();
    EXPECT_EQ(scene.current, Scene::Title);
    EXPECT_EQ(title.menuSelection, MenuEntry::Records) << "the title resumes as it was";
    // The title state is global and the switch leaves these two fields alone, so they are put back
    // by hand.
    title.stageSelectOpen = false;
    title.creditsDone = false;
}

TEST_F(CurtainTest, ARequestWhileOpeningClosesFromWhereTheCurtainIs) {
    scene.next = Scene::Mugen;
    while (scene.current != Scene::Mugen) dispatchOneFrame();
    // The switch frame left 580 and 245; two opening steps of 20 and 10 give the values asserted
    // below.
    dispatchOneFrame();
    dispatchOneFrame();
    ASSERT_EQ(curtain.pos, 540);
    ASSERT_EQ(curtain.alpha, 225);
    scene.next = Scene::Title;
    const FrameDraws draws = dispatchOneFrame();
    EXPECT_EQ(curtain.pos, 560);
    EXPECT_EQ(curtain.alpha, 235);
    EXPECT_TRUE(curtain.opening);
    EXPECT_EQ(draws.boxes, expectedBoxes(560, true)) << "no opening step until the switch";
    // The text goes by position, not alpha: it shows at 560 although alpha is only 235.
    EXPECT_EQ(draws.texts, std::vector<std::string>{"Now Loading ..."});
    dispatchOneFrame();
    // This frame reaches 580; the next one reaches 600 and switches.
    EXPECT_EQ(scene.current, Scene::Mugen);
    dispatchOneFrame();
    EXPECT_EQ(scene.current, Scene::Title);
}

// A tiny valid sound file, so that the sound calls on it are real.
void writeSilentWav(const std::string& path) {
    std::vector<std::uint8_t> wav = {
        'R', 'I', 'F',  'F',  44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56,
        0,   0,   0x44, 0xAC, 0,  0, 2, 0, 16,  0,   'd', 'a', 't', 'a', 8,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,    0};
    writeBytes(path, wav);
}

TEST_F(CurtainTest, StopAllMusicStopsTheTracksInItsOrder) {
    // The order of this array is the expected stopping order.
    SoundId* tracks[] = {&mugenMasterMusic, &darkDarkMusic, &darkMasterMusic, &mugenDarkMusic,
                         &timeMasterMusic,  &timeDarkMusic, &titleMusic,      &windSound};
    std::vector<SoundId> handles;
    for (int i = 0; i < 8; ++i) {
        const std::string path = "track" + std::to_string(i) + ".wav";
        writeSilentWav(path);
        *tracks[i] = loadSound(path.c_str());
        ASSERT_NE(*tracks[i], SoundId::None);
        handles.push_back(*tracks[i]);
    }
    headless::clearLog();
    stopAllMusic();
    std::vector<SoundId> stopped;
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == headless::Call::StopSound) stopped.push_back(entry.sound);
    }
    EXPECT_EQ(stopped, handles);
    // The handles are globals that outlive the test, so they are cleared again.
    for (SoundId* track : tracks) *track = SoundId::None;
}

}  // namespace
