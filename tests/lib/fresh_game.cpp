#include "lib/fresh_game.h"

#include "extras/ghost_race.h"
#include "extras/online_runs.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "game/game_state.h"
#include "game/scene_hooks.h"
#include "level/level_random.h"
#include "menus/pause.h"
#include "menus/settings_notice.h"
#include "platform/headless.h"
#include "records/player_settings.h"
#include "run/run_end.h"
#include "run/run_hooks.h"
#include "shared/assets.h"

namespace testgame {

void resetWholeGame() {
    // Kept, not built on the stack each time: the state is large.
    static const GameState fresh{};
    headless::reset();
    restoreGame(fresh);
    levelRandomUpTo = drawFromGameRandom;
    // Start-up attaches the additions at the game's hooks; before it they are empty.
    runHooks() = RunHooks{};
    // The time a finished run kept lives beside the state, and the result screen shows it.
    runResult() = RunResult{};
    sceneHooks() = SceneHooks{};
    // The platform has dropped what was loaded: no handle may point into it.
    for (const AssetEntry& entry : assetCatalogue) forgetHandle(entry);
    for (const AssetEntry& entry : extraAssets) forgetHandle(entry);
    creditImage = ImageId::None;
    resetPause();
    resetRetry();
    allowRetry(true);
    resetGhostRace();
    enableRunRecording(false);
    resetOnlineRuns();
    resetPlayerSettings();
    resetSettingsNotice();
}

}  // namespace testgame
