// The title screen: credits fade, menu, and the two panels it opens.
#pragma once

extern int creditsAlpha;
extern bool creditsFadingOut;
extern int creditsCount;
extern bool creditsDone;
extern int menuAlpha;
extern int highlightAlpha;
extern int menuSelection;      // 0 none, 1 MUGEN, 2 TIME ATTACK, 3 dark-mode toggle, 4 records
extern bool menuLocked;
extern int titleResult;        // 0 stay, 2 start TIME ATTACK
extern bool stageSelectOpen;
extern bool recordsOpen;
extern int menuRepeatDelay;
extern int stageCursor;        // 1..3
extern int recordsSlide;

enum MenuEntry : int { MenuNone = 0, MenuMugen = 1, MenuTimeAttack = 2, MenuDarkToggle = 3, MenuRecords = 4 };

int titleFrame();
bool creditsFade();
void stageSelectFrame();
void recordsFrame();
