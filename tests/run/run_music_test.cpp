/*
 * Calls updateRunMusic once per frame and checks which sounds it starts, stops and sets the volume
 * of. A base track and a light track loop side by side; the light track is heard only through
 * run.lightTrackVolume, which moves with the runner's light. The wind sound is switched by the
 * same condition. The variant and scene.next choose the pair of tracks, and a sound that is
 * already playing is not started again, so what a frame logs depends on the frames before it.
 */
#include <gtest/gtest.h>

#include "game/input.h"
#include "run/run_music.h"
#include "run_look_fixture.h"
#include "shared/assets.h"

namespace {

using headless::Call;
using runtest::callsOf;
using runtest::loadTestSound;

class RunMusicTest : public runtest::RunFixture {
protected:
    // Gives each track a sound of its own, so that a log entry shows which one was chosen. The log
    // is cleared last so that it holds only what the tests cause.
    void SetUp() override {
        RunFixture::SetUp();
        mugenDarkMusic = loadTestSound("mugen_dark");
        mugenMasterMusic = loadTestSound("mugen_master");
        timeDarkMusic = loadTestSound("time_dark");
        timeMasterMusic = loadTestSound("time_master");
        darkDarkMusic = loadTestSound("dark_dark");
        darkMasterMusic = loadTestSound("dark_master");
        windSound = loadTestSound("wind");
        headless::clearLog();
    }
};

// In the normal variant the mode picks the pair of tracks. The dark variant uses one pair for
// every scene listed, the title included.
TEST_F(RunMusicTest, TracksFollowTheVariantAndMode) {
    struct Case {
        bool dark;
        Scene scene;
        SoundId* base;
        SoundId* light;
    };
    const Case cases[] = {
        {false, Scene::Mugen, &mugenDarkMusic, &mugenMasterMusic},
        {false, Scene::TimeAttack, &timeDarkMusic, &timeMasterMusic},
        {true, Scene::Mugen, &darkDarkMusic, &darkMasterMusic},
        {true, Scene::TimeAttack, &darkDarkMusic, &darkMasterMusic},
        {true, Scene::Title, &darkDarkMusic, &darkMasterMusic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dark " << c.dark << " scene " << static_cast<int>(c.scene));
        // Tracks that still play would not be started again, and the three dark cases share one
        // pair, so without this the later ones would log no PlaySound for it.
        for (SoundId sound : {*c.base, *c.light, windSound}) stopSound(sound);
        scene.dark = c.dark;
        scene.next = c.scene;
        headless::clearLog();
        updateRunMusic(readFrameInput());
        const auto& log = headless::log();
        // wind stays off, the light track gets its volume before it starts silent
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0].call, Call::PlaySound);
        EXPECT_EQ(log[0].sound, *c.base);
        EXPECT_EQ(log[0].a, static_cast<int>(Play::Loop));
        EXPECT_EQ(log[1].call, Call::StopSound);
        EXPECT_EQ(log[1].sound, windSound);
        EXPECT_EQ(log[2].call, Call::SetSoundVolume);
        EXPECT_EQ(log[2].sound, *c.light);
        EXPECT_EQ(log[2].a, 0);
        EXPECT_EQ(log[3].call, Call::PlaySound);
        EXPECT_EQ(log[3].sound, *c.light);
        EXPECT_EQ(log[3].a, static_cast<int>(Play::Loop));
    }
}

// The light is on, so a volume that stays at 120 shows that the whole update is skipped, not only
// the starting of sounds.
TEST_F(RunMusicTest, NormalModeLeavesTheMusicAloneOutsideARun) {
    scene.next = Scene::Title;
    run.lightTrackVolume = 120;
    runner().lightOn = 1;
    updateRunMusic(readFrameInput());
    EXPECT_TRUE(headless::log().empty());
    EXPECT_EQ(run.lightTrackVolume, 120);
}

TEST_F(RunMusicTest, LightTrackVolumeStepsBetween0And250) {
    runner().lightOn = 1;
    // At 10 a frame the volume reaches 250 in frame 25; the two further frames show that it stops
    // there. The way down to 0 is checked in the same manner.
    for (int frame = 1; frame <= 27; ++frame) {
        updateRunMusic(readFrameInput());
        ASSERT_EQ(run.lightTrackVolume, std::min(frame * 10, 250)) << frame;
    }
    runner().lightOn = 0;
    for (int frame = 1; frame <= 27; ++frame) {
        updateRunMusic(readFrameInput());
        ASSERT_EQ(run.lightTrackVolume, std::max(250 - frame * 10, 0)) << frame;
    }
    run.lightTrackVolume = 248;  // the rise stops at 245 or above
    runner().lightOn = 1;
    updateRunMusic(readFrameInput());
    EXPECT_EQ(run.lightTrackVolume, 248);
    const auto volumes = callsOf(Call::SetSoundVolume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back().sound, mugenMasterMusic);
    // The volume is sent to the sound even in a frame that leaves it unchanged.
    EXPECT_EQ(volumes.back().a, 248);
}

// Switching the light off stops the wind at once, but the light track plays on and only loses
// volume. Both tracks thus keep running together.
TEST_F(RunMusicTest, WindBlowsWhileTheLightIsOnAndTracksStartOnce) {
    runner().lightOn = 1;
    updateRunMusic(readFrameInput());
    updateRunMusic(readFrameInput());
    EXPECT_TRUE(isSoundPlaying(windSound));
    EXPECT_EQ(callsOf(Call::PlaySound).size(), 3u);  // base, wind, light: each once
    runner().lightOn = 0;
    updateRunMusic(readFrameInput());
    EXPECT_FALSE(isSoundPlaying(windSound));
    EXPECT_TRUE(isSoundPlaying(mugenDarkMusic));
    EXPECT_TRUE(isSoundPlaying(mugenMasterMusic));
}

// In the dark lightOn has no effect; lightEmpty drives both the wind and the light track's volume.
// The first update has already started both tracks, so the second one starts only the wind.
TEST_F(RunMusicTest, DarkMusicFollowsTheEmptyLightNotTheLight) {
    scene.dark = true;
    runner().lightOn = 1;
    runner().lightEmpty = 0;
    updateRunMusic(readFrameInput());
    EXPECT_FALSE(isSoundPlaying(windSound));
    EXPECT_EQ(run.lightTrackVolume, 0);

    runner().lightOn = 0;
    runner().lightEmpty = 1;
    headless::clearLog();
    updateRunMusic(readFrameInput());
    EXPECT_TRUE(isSoundPlaying(windSound));
    EXPECT_EQ(run.lightTrackVolume, 10);
    const auto volumes = callsOf(Call::SetSoundVolume);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].sound, darkMasterMusic);
    EXPECT_EQ(volumes[0].a, 10);
    const auto plays = callsOf(Call::PlaySound);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].sound, windSound);

    runner().lightEmpty = 0;
    updateRunMusic(readFrameInput());
    EXPECT_FALSE(isSoundPlaying(windSound));
    // The one step of 10 gained above is taken back in a single frame.
    EXPECT_EQ(run.lightTrackVolume, 0);
}

}  // namespace
