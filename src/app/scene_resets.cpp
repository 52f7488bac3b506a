#include "app/scene.h"
#include "shared/assets.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "shared/screen.h"

// Runs at start-up and when a run starts, not on the way back to the title,
// so the title resumes as it was when the last run began.
void titleReset() {
    titleResult = 0;
    creditsAlpha = 0;
    stageCursor = 1;
    menuRepeatDelay = 0;
    menuSelection = MenuNone;
    creditsCount = 0;
    menuAlpha = 0;
    highlightAlpha = 0;
    recordsSlide = ScreenWidth;
    creditsFadingOut = false;
    menuLocked = false;
}

void stopAllMusic() {
    const int tracks[] = {mugenMasterMusic, darkDarkMusic, darkMasterMusic, mugenDarkMusic,
                          timeMasterMusic,  timeDarkMusic, titleMusic,      windSound};
    for (int track : tracks) stopSound(track);
}
