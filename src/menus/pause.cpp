#include "menus/pause.h"

#include "extras/race_board.h"
#include "extras/retry.h"
#include "frontend/title.h"
#include "game/input.h"
#include "game/scene.h"
#include "menus/menu_input.h"
#include "menus/menu_look.h"
#include "menus/options_screen.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "records/player_settings.h"
#include "shared/assets.h"
#include "shared/key_prompts.h"

namespace {

enum class Layer { Off, Menu, Options, Leaving };
enum class Entry { Resume, Retry, Options, QuitToTitle, QuitGame };
constexpr int EntryCount = 5;
constexpr const char* EntryNames[EntryCount] = {"Resume", "Retry", "Options", "Quit to title", "Quit game"};

struct PauseState {
    Layer layer = Layer::Off;
    bool clockStopped = false;  // the title's options leave the clock and the music going
    bool optionsOnly = false;   // opened from the title: leaving the options leaves the pause
    int cursor = 0;
    bool quit = false;
    // The key or button that closed the menu: the game goes on once it is let go, so it never
    // sees it held (a held confirm would jump, any key would leave the run-end screen).
    int leavingKey = -1;
    std::uint32_t leavingButton = 0;
    bool leavingByConfirm = false;
};

PauseState pause;
MenuReader menuReader;
bool optionsAskedBefore = false;  // O or Back was down in the frame before: only a new press opens

// The curtain and the credits fade run on their own clocks of frames; stopping
// in the middle of them would show a half-drawn screen with nothing to play.
bool pauseAllowed() {
    const bool curtainMoving = scene.next != scene.current || curtain.opening || curtain.pos != 0;
    const bool creditsShowing = scene.current == Scene::Title && !title.creditsDone;
    return !curtainMoving && !creditsShowing;
}

bool inRun() { return scene.current == Scene::Mugen || scene.current == Scene::TimeAttack; }

bool entryAvailable(int entry) {
    if (entry == static_cast<int>(Entry::Retry)) return inRun() && retryAllowed();
    if (entry == static_cast<int>(Entry::QuitToTitle)) return inRun();
    return true;
}

void beginHold(Layer layer, bool stopClock) {
    pause = PauseState{};
    pause.layer = layer;
    pause.clockStopped = stopClock;
    if (stopClock) setPaused(true);
    keepScreen();
    menuReader.settle();
}

void endHold() {
    if (pause.clockStopped) setPaused(false);
    pause = PauseState{};
}

// Leaves once the key (or button) that asked for it is up; what else is held carries on into the game.
void leaveAfterRelease(int key, std::uint32_t button) {
    pause.layer = Layer::Leaving;
    pause.leavingKey = key;
    pause.leavingButton = button;
}

void leaveAfterConfirmReleased() {
    leaveAfterRelease(-1, 0);
    pause.leavingByConfirm = true;
}

bool confirmHeld() {
    char machine[256];
    readMachineKeyboard(machine);
    return machine[DikEnter] != 0 || machine[DikPadEnter] != 0 || (readPad() & PadConfirm) != 0;
}

bool leavingKeyReleased() {
    char machine[256];
    readMachineKeyboard(machine);
    const bool keyUp = pause.leavingKey < 0 || machine[pause.leavingKey] == 0;
    const bool buttonUp = (readPadButtons() & pause.leavingButton) == 0;
    return keyUp && buttonUp && !(pause.leavingByConfirm && confirmHeld());
}

void chooseEntry() {
    const Entry entry = static_cast<Entry>(pause.cursor);
    if (!entryAvailable(pause.cursor)) return;
    playSound(select1Sound, Play::Background);
    switch (entry) {
        case Entry::Resume:
            leaveAfterConfirmReleased();
            break;
        case Entry::Retry:
            // The menu leaves at once; the curtain closes over the run as it stood.
            if (requestRetry()) leaveAfterConfirmReleased();
            break;
        case Entry::Options:
            pause.layer = Layer::Options;
            openOptionsScreen();
            break;
        case Entry::QuitToTitle:
            scene.next = Scene::Title;
            leaveAfterConfirmReleased();
            break;
        case Entry::QuitGame:
            pause.quit = true;
            break;
    }
}

void moveCursor(int step) {
    pause.cursor = (pause.cursor + step + EntryCount) % EntryCount;
    playSound(select2Sound, Play::Background);
}

void menuInput(const MenuInput& input) {
    if (input.back) {
        leaveAfterRelease(input.keyPressed, input.padPressed);
        return;
    }
    if (input.up) moveCursor(-1);
    if (input.down) moveCursor(1);
    if (input.confirm) chooseEntry();
}

void optionsInput(const MenuInput& input) {
    const OptionsResult result = optionsScreenInput(input);
    if (optionsScreenTakeBindingChange()) menuReader.settle();
    if (result != OptionsResult::Leave) return;
    if (pause.optionsOnly) {
        leaveAfterRelease(input.keyPressed, input.padPressed);
    } else {
        pause.layer = Layer::Menu;
        menuReader.settle();
    }
}

// --- drawing ---------------------------------------------------------------------------

constexpr int MenuLeft = 440, MenuRight = 840, MenuTop = 170, EntryTop = 260, EntryHeight = 52;

void drawMenu() {
    const int bottom = EntryTop + EntryCount * EntryHeight + 70;
    menulook::drawPlate(MenuLeft, MenuTop, MenuRight, bottom);
    menulook::drawTitle("PAUSED", ScreenWidth / 2, MenuTop + 24);
    for (int i = 0; i < EntryCount; ++i) {
        const int top = EntryTop + i * EntryHeight;
        if (i == pause.cursor) menulook::drawChosenBar(MenuLeft + 30, top - 8, MenuRight - 30, top + 36);
        const std::uint32_t colour = entryAvailable(i) ? menulook::textColour() : menulook::dimColour();
        menulook::drawCentredLine(ScreenWidth / 2, top, EntryNames[i], colour, 26);
    }
    const KeyPrompts& prompts = playerKeyPrompts();
    const bool pad = prompts.showsPad(lastInputFromPad() != 0);
    static const PromptItem items[] = {{PromptKey::Confirm, "choose"}, {PromptKey::Back, "back"}};
    const int width = promptLineWidth(items, 2, prompts, pad, 22);
    drawPromptLine(ScreenWidth / 2 - width / 2, bottom - 30, items, 2, prompts, pad, 22);
}

void drawHeldScreen() {
    showKeptScreen();
    menulook::dimScreen();
    if (pause.layer == Layer::Options || (pause.layer == Layer::Leaving && pause.optionsOnly)) {
        drawOptionsScreen();
    } else {
        drawMenu();
    }
}

}  // namespace

bool holdForPause(int ask) {
    if (pause.layer == Layer::Off) {
        if (ask == PauseNone || !pauseAllowed()) return false;
        beginHold(Layer::Menu, true);
        return true;
    }
    if (pause.layer == Layer::Leaving && leavingKeyReleased()) {
        endHold();
        return false;
    }
    // P or Start again plays on, as it always has.
    if (ask == PauseKeyPressed && pause.layer == Layer::Menu) {
        pause.layer = Layer::Leaving;
        pause.leavingKey = DikPause;
        pause.leavingButton = PadStart;
    }
    return true;
}

// Only a new press opens: an O or Back held since before the menu listened does not.
bool optionsKeyPressed() {
    char machine[256];
    readMachineKeyboard(machine);
    const bool asked = machine[DikO] != 0 || (readPadButtons() & PadBack) != 0;
    const bool pressed = asked && !optionsAskedBefore;
    optionsAskedBefore = asked;
    return pressed;
}

bool openOptionsFromTitle() {
    const bool pressed = optionsKeyPressed();
    const bool listening = pause.layer == Layer::Off && scene.current == Scene::Title && pauseAllowed() &&
                           title.menuAlpha == 255 && !title.menuLocked && !title.stageSelectOpen && !title.recordsOpen;
    if (!listening || !pressed) return false;
    beginHold(Layer::Options, false);
    pause.optionsOnly = true;
    pause.leavingKey = DikO;
    openOptionsScreen();
    playSound(select1Sound, Play::Background);
    return true;
}

bool pausedFrame() {
    // The retry key retries straight from the menu, as from the run's end.
    if (pause.layer == Layer::Menu && retryFromPause() && requestRetry()) leaveAfterRelease(retryKey(), PadBack);
    if (pause.layer == Layer::Menu) menuInput(menuReader.read());
    else if (pause.layer == Layer::Options) optionsInput(menuReader.read());
    if (pause.quit) return false;
    drawHeldScreen();
    presentFrame();
    return processMessages() == 0;
}

void resetPause() {
    if (pause.clockStopped) setPaused(false);
    pause = PauseState{};
    optionsAskedBefore = false;
}
