// The run's music: a base track always, and a light track started in step with
// it that fades in while the light drives it, with the wind loop meanwhile.
#include "run/run_music.h"
#include "platform/platform.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/scene_state.h"

namespace {

constexpr int VolumeStep = 10;
constexpr int VolumeRiseLimit = 245;

struct RunTracks {
    Loop base;
    Loop light;
    bool driving;
};

// False outside the run scenes in normal mode, where the music is left alone.
bool chooseTracks(RunTracks& tracks) {
    if (scene.dark) {
        tracks = {Loop::DarkDark, Loop::DarkMaster, runner.lightEmpty != 0};
        return true;
    }
    if (scene.next == Scene::Mugen) {
        tracks = {Loop::MugenDark, Loop::MugenMaster, runner.lightOn != 0};
        return true;
    }
    if (scene.next == Scene::TimeAttack) {
        tracks = {Loop::TimeDark, Loop::TimeMaster, runner.lightOn != 0};
        return true;
    }
    return false;
}

void stepLightTrackVolume(bool driving) {
    if (driving) {
        if (run.lightTrackVolume < VolumeRiseLimit) run.lightTrackVolume += VolumeStep;
    } else if (run.lightTrackVolume > 0) {
        run.lightTrackVolume -= VolumeStep;
    }
}

}  // namespace

void updateRunMusic(const FrameInput& input) {
    RunTracks tracks{};
    if (!chooseTracks(tracks)) return;
    if (!input.playing(tracks.base)) playSound(loopHandle(tracks.base), Play::Loop);
    if (!input.playing(Loop::Wind) && tracks.driving) playSound(windSound, Play::Loop);
    if (!tracks.driving) stopSound(windSound);
    stepLightTrackVolume(tracks.driving);
    // The volume is set before the first start, so the light track starts silent.
    setSoundVolume(run.lightTrackVolume, loopHandle(tracks.light));
    if (!input.playing(tracks.light)) playSound(loopHandle(tracks.light), Play::Loop);
}
