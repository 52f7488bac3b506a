// The title screen: credits fade, menu, and the two panels it opens.
#pragma once

#include "platform/screen.h"
#include "shared/frame_input.h"

// The numbers reach the state digest through the underlying int, so renumbering an entry changes
// the digest of a state that has it selected.
enum class MenuEntry : int { None = 0, Mugen = 1, TimeAttack = 2, DarkToggle = 3, Records = 4 };
// Stay leaves scene.next untouched; StartTimeAttack makes the scene dispatcher set it.
enum class TitleResult : int { Stay = 0, StartTimeAttack = 2 };

struct TitleState {
    int creditsAlpha = 0;
    bool creditsFadingOut = false;
    int creditsCount = 0;
    bool creditsDone = false;
    int menuAlpha = 0;
    int highlightAlpha = 0;
    MenuEntry menuSelection = MenuEntry::None;
    // Set by a confirm; while it holds, the cursor and confirm are ignored.
    bool menuLocked = false;
    TitleResult result = TitleResult::Stay;
    bool stageSelectOpen = false;
    bool recordsOpen = false;
    int menuRepeatDelay = 0;
    int stageCursor = 1;  // 1..3
    int recordsSlide = ScreenWidth;
};

extern TitleState& title;

TitleResult titleFrame(const FrameInput& input);
bool creditsFade();
void stageSelectFrame(const FrameInput& input);
void recordsFrame(const FrameInput& input);
