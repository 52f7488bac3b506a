/*
 * Steps the title from its first frame through the credit fade and checks, from the headless call
 * log, what was drawn, loaded and played. A table holds the expected values for chosen frames, and
 * small helpers reduce one frame's log to a single value to compare with it. The log grows until
 * it is cleared, so the timeline test clears it before each frame, while the load-order test
 * clears it once and reads 300 frames together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input.h"
#include "title_fixture.h"

namespace titletest {
namespace {

using headless::Call;

// Rows must stand in rising frame order, because the test only steps forward. The alpha moves by 5
// a frame: 250 in frame 50, the peak of 255 in frame 51, then 255 - 50 * 5 = 5 in frame 101.
struct CreditsFrame {
    int frame;
    int creditAlpha;   // blend alpha the credit is drawn with; -1 when it is not drawn
    int loads;         // files loaded in this frame
    bool titleProper;  // the title draws its own screen in this frame
    bool musicStarts;
};

// Frame numbers count from the first title frame of the process.
constexpr CreditsFrame creditsTimeline[] = {
    {1, 5, 0, false, false},    {2, 10, 0, false, false},
    {50, 250, 0, false, false}, {51, 255, AssetCount + ExtraAssetCount, false, false},
    {52, 250, 0, false, false}, {53, 245, 0, false, false},
    {101, 5, 0, false, false},  {102, 0, 0, false, false},
    {103, -1, 0, true, true},   {104, -1, 0, true, false},
};

int loadsIn(const std::vector<headless::LogEntry>& frameLog) {
    int loads = 0;
    for (const headless::LogEntry& entry : frameLog)
        loads += entry.call == Call::LoadImage || entry.call == Call::LoadSound;
    return loads;
}

// The alpha in force when the credit image is drawn, -1 when it is not drawn.
int creditDrawAlpha(const std::vector<headless::LogEntry>& frameLog) {
    // The blend set last before the credit is the one that counts. BlendNone draws opaque, so it
    // reads as 255 whatever level the entry carries; a credit drawn before a blend is set in the
    // frame reads as 0.
    int alpha = 0;
    for (const headless::LogEntry& entry : frameLog) {
        if (entry.call == Call::SetBlend) alpha = entry.a == BlendNone ? 255 : entry.b;
        if (entry.call == Call::DrawImage && entry.image == creditImage) return alpha;
    }
    return -1;
}

bool titleBackgroundDrawn(const std::vector<headless::LogEntry>& frameLog) {
    for (const headless::LogEntry& entry : frameLog) {
        if (entry.call == Call::DrawImage && entry.image == titleBack1Image) return true;
    }
    return false;
}

bool titleMusicStarted(const std::vector<headless::LogEntry>& frameLog) {
    for (const headless::LogEntry& entry : frameLog) {
        if (entry.call == Call::PlaySound && entry.sound == titleMusic && entry.a == static_cast<int>(Play::Loop))
            return true;
    }
    return false;
}

// Looks for what must be absent, so a frame that draws nothing passes too. That the credit itself
// appears is checked through creditDrawAlpha.
bool onlyTheCreditIsShown(const std::vector<headless::LogEntry>& frameLog) {
    for (const headless::LogEntry& entry : frameLog) {
        if (entry.call == Call::PlaySound || entry.call == Call::DrawText) return false;
        if (entry.call == Call::DrawImage && entry.image != creditImage) return false;
    }
    return true;
}

using CreditsFadeTest = TitleTest;

TEST_F(CreditsFadeTest, FadesInLoadsAtThePeakFadesOutAndHandsOverInFrame103) {
    ASSERT_NE(creditImage, ImageId::None);
    int frame = 0;
    for (const CreditsFrame& expected : creditsTimeline) {
        // Frames between two rows, such as 3 to 49, are run here as well and still go through the
        // check below.
        while (frame < expected.frame) {
            headless::clearLog();
            titleFrame(readFrameInput());
            ++frame;
            if (frame < 103) {
                ASSERT_TRUE(onlyTheCreditIsShown(headless::log())) << "frame " << frame;
            }
        }
        const std::vector<headless::LogEntry> frameLog = headless::log();
        EXPECT_EQ(creditDrawAlpha(frameLog), expected.creditAlpha) << "frame " << frame;
        EXPECT_EQ(loadsIn(frameLog), expected.loads) << "frame " << frame;
        EXPECT_EQ(titleBackgroundDrawn(frameLog), expected.titleProper) << "frame " << frame;
        EXPECT_EQ(titleMusicStarted(frameLog), expected.musicStarts) << "frame " << frame;
        EXPECT_EQ(title.creditsDone, expected.titleProper) << "frame " << frame;
    }
    EXPECT_EQ(title.creditsCount, 1);
    EXPECT_FALSE(title.creditsFadingOut);
}

// The extra pictures come after the whole catalogue, so its 35 loads keep their order and places.
TEST_F(CreditsFadeTest, LoadsTheCatalogueOnceInItsOrderThenTheExtras) {
    headless::clearLog();
    runTitleFrames(300);
    std::vector<AssetEntry> expected(assetCatalogue, assetCatalogue + AssetCount);
    expected.insert(expected.end(), extraAssets, extraAssets + ExtraAssetCount);
    std::vector<std::string> loaded;
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == Call::LoadImage || entry.call == Call::LoadSound) {
            loaded.push_back(entry.text);
            // Stops the test before a surplus load could index past the end of expected in the
            // next check.
            ASSERT_LE(loaded.size(), expected.size()) << entry.text;
            EXPECT_EQ(entry.call == Call::LoadSound, (expected[loaded.size() - 1].sound != nullptr)) << entry.text;
        }
    }
    std::vector<std::string> paths;
    for (const AssetEntry& entry : expected) paths.push_back(entry.path);
    EXPECT_EQ(loaded, paths);
    for (const AssetEntry& entry : expected) {
        // Asks each handle which file it came from, which catches pictures loaded in the right
        // order but stored in the wrong variables.
        const std::string path =
            entry.image != nullptr ? headless::assetPath(*entry.image) : headless::assetPath(*entry.sound);
        EXPECT_EQ(path, entry.path);
    }
}

TEST_F(CreditsFadeTest, MissingFilesLeaveTheGameRunningWithoutThem) {
    std::filesystem::remove(CreditImagePath);
    std::filesystem::remove("data/image/title/t_Mugen.png");
    std::filesystem::remove("data/se/select2.wav");
    // The fixture has already loaded the credit, so it is loaded again now that its file is gone.
    // The other two files are first wanted in frame 51 and need no such call.
    loadCreditImage();
    EXPECT_EQ(creditImage, ImageId::None);

    holdPad(PadLeft);
    // A missing credit does not shorten the fade: the title still takes over in frame 103, not
    // before.
    runTitleFrames(102);
    EXPECT_FALSE(title.creditsDone);
    runTitleFrames(1);
    EXPECT_TRUE(title.creditsDone);
    EXPECT_EQ(titleMugenImage, ImageId::None);
    EXPECT_EQ(select2Sound, SoundId::None);
    EXPECT_NE(titleTimeImage, ImageId::None);

    // The menu works as usual: only the missing cursor sound is silent.
    fadeMenuIn();
    EXPECT_EQ(title.menuSelection, MenuEntry::Mugen);
}

}  // namespace
}  // namespace titletest
