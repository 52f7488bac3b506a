// The title screen: credits fade, menu, and the two panels it opens.
#pragma once

#include "platform/screen.h"
#include "shared/frame_input.h"

struct TitleState {
    int creditsAlpha = 0;
    bool creditsFadingOut = false;
    int creditsCount = 0;
    bool creditsDone = false;
    int menuAlpha = 0;
    int highlightAlpha = 0;
    int menuSelection = 0;  // 0 none, 1 MUGEN, 2 TIME ATTACK, 3 dark-mode toggle, 4 records
    bool menuLocked = false;
    int result = 0;  // 0 stay, 2 start TIME ATTACK
    bool stageSelectOpen = false;
    bool recordsOpen = false;
    int menuRepeatDelay = 0;
    int stageCursor = 1;  // 1..3
    int recordsSlide = ScreenWidth;
};

extern TitleState& title;

enum MenuEntry : int { MenuNone = 0, MenuMugen = 1, MenuTimeAttack = 2, MenuDarkToggle = 3, MenuRecords = 4 };

int titleFrame(const FrameInput& input);
bool creditsFade();
void stageSelectFrame(const FrameInput& input);
void recordsFrame(const FrameInput& input);
