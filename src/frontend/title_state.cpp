/*
 * Defines integers and flags at namespace scope with their starting values; stageCursor begins at
 * 1, recordsSlide at 1280.
 */
#include "frontend/title.h"

int creditsAlpha = 0;
bool creditsFadingOut = false;
int creditsCount = 0;
bool creditsDone = false;
int menuAlpha = 0;
int highlightAlpha = 0;
int menuSelection = 0;
bool menuLocked = false;
int titleResult = 0;
bool stageSelectOpen = false;
bool recordsOpen = false;
int menuRepeatDelay = 0;
int stageCursor = 1;
int recordsSlide = 1280;
