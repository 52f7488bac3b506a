// Keyboard, the first game controller and the mouse, read when the game asks.
#include <SDL.h>

#include "platform/common/fed_input.h"
#include "platform/common/keymap.h"
#include "platform/common/pad_map.h"
#include "platform/common/scancode_map.h"
#include "platform/common/tap_latch.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

SDL_GameController* controller = nullptr;
// The instance ID that pad events carry; -1 matches no pad, so events are ignored while none is
// open.
SDL_JoystickID controllerId = -1;
bool lastFromPad = false;
TapLatch keyTaps;
bool typing = false;
constexpr int TypedMost = 64;
char typed[TypedMost + 1] = {};
int typedCount = 0;

// Only printable ASCII is kept: the names and addresses typed are sent as they are.
void noteTyped(const char* text) {
    // Text past 64 characters is dropped. The bytes of an accented letter fall outside the range
    // whether char is signed or not, so the whole letter is skipped.
    for (; *text != '\0' && typedCount < TypedMost; ++text) {
        if (*text >= 0x20 && *text <= 0x7E) typed[typedCount++] = *text;
    }
}
// Presses of the open pad since the last forgetTaps, so that one pressed and released between two
// frames still counts as down.
bool buttonTapped[SDL_CONTROLLER_BUTTON_MAX] = {};

// The first pad opened stays in use: a second one is ignored until closeController has run.
void openController(int deviceIndex) {
    if (controller != nullptr || !SDL_IsGameController(deviceIndex)) return;
    controller = SDL_GameControllerOpen(deviceIndex);
    if (controller != nullptr) controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

void openFirstController() {
    for (int i = 0; i < SDL_NumJoysticks() && controller == nullptr; ++i) openController(i);
}

void closeController() {
    if (controller != nullptr) SDL_GameControllerClose(controller);
    controller = nullptr;
    controllerId = -1;
}

// Down now, or pressed since the last frame and already let go.
bool button(SDL_GameControllerButton which) {
    return SDL_GameControllerGetButton(controller, which) != 0 || buttonTapped[which];
}

void notePress(const SDL_Event& event) {
    // Repeats are left out, or a held key would count as a new tap again and again.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) keyTaps.noteKey(directInputCode(event.key.keysym.scancode));
    const bool padButton = event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.which == controllerId;
    if (padButton && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) buttonTapped[event.cbutton.button] = true;
}

std::uint32_t controllerBits() {
    // Leaving here also hides taps still noted from a pad that has just been unplugged.
    if (controller == nullptr) return 0;
    PadSnapshot pad;
    pad.leftX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.leftY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    pad.leftTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    pad.rightTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    pad.south = button(SDL_CONTROLLER_BUTTON_A);
    pad.east = button(SDL_CONTROLLER_BUTTON_B);
    pad.west = button(SDL_CONTROLLER_BUTTON_X);
    pad.north = button(SDL_CONTROLLER_BUTTON_Y);
    pad.back = button(SDL_CONTROLLER_BUTTON_BACK);
    pad.guide = button(SDL_CONTROLLER_BUTTON_GUIDE);
    pad.start = button(SDL_CONTROLLER_BUTTON_START);
    pad.leftStick = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    pad.rightStick = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    pad.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    pad.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return padBitsFromController(pad);
}

// A stick resting near its centre or a trigger barely touched is not the player reaching for the pad.
bool axisPushed(const SDL_ControllerAxisEvent& axis) {
    const bool trigger = axis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Widened to int before the sign is turned, so the lowest axis value, -32768, becomes 32768
    // without overflowing.
    const int reach = axis.value < 0 ? -axis.value : axis.value;
    return reach > (trigger ? TriggerThreshold : StickDeadZone);
}

void noteDevice(const SDL_Event& event) {
    // A key held down does not take the lead back from the pad through its repeats; only a fresh
    // press does.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) lastFromPad = false;
    if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.which == controllerId) lastFromPad = true;
    if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.which == controllerId && axisPushed(event.caxis)) {
        lastFromPad = true;
    }
}

void readMachineKeys(char table[256]) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    keyTableFromSdlState(keys, count, table);
    // Taps go in after the held keys, so a key already released still shows in this frame's table.
    keyTaps.addKeys(table);
}

// The keys as the game sees them, after the player's own key settings.
void readKeyTable(char table[256]) {
    char machine[256];
    readMachineKeys(machine);
    applyMovedKeys(machine, table);
}

}  // namespace

namespace sdlplatform {

void startInput() {
    // Buttons by position: the south face button is the same bit on every make of pad.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // If the subsystem does not start, no pad is opened and controllerBits answers 0; the keyboard
    // is read as usual.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) openFirstController();
}

void stopInput() {
    // The pad is closed while its subsystem is still running.
    closeController();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void forgetTaps() {
    keyTaps.clear();
    for (bool& tapped : buttonTapped) tapped = false;
}

void handleInputEvent(const SDL_Event& event) {
    notePress(event);
    const bool muteKey =
        event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.scancode == SDL_SCANCODE_M;
    // While text is being typed, M is a letter and must not switch the sound.
    if (muteKey && !typing) toggleMute();
    if (event.type == SDL_TEXTINPUT && typing) noteTyped(event.text.text);
    noteDevice(event);
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // For an added device, which is a device index; for a removed one it is the instance ID,
        // hence the comparison with controllerId below.
        openController(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && event.cdevice.which == controllerId) {
        closeController();
        // Another pad that is still plugged in takes over at once.
        openFirstController();
    }
}

bool pauseKeyDown() {
    char table[256];
    // Read before the player's key settings are applied, so moving keys cannot move the pause key.
    readMachineKeys(table);
    return table[DikPause] != 0 || (controller != nullptr && button(SDL_CONTROLLER_BUTTON_START));
}

}  // namespace sdlplatform

void mapKey(int action, int pressed) { moveKey(action, pressed); }
void mapPadButton(int actionBit, int pressedBit) { movePadBit(actionBit, pressedBit); }
void resetKeyMapping() { resetMovedKeys(); }

void readMachineKeyboard(char table[256]) { readMachineKeys(table); }

void startTextEntry(bool on) {
    // Asking again for the present state keeps what was typed; a real change, on or off, empties
    // it.
    if (on == typing) return;
    typing = on;
    typedCount = 0;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

int takeTypedText(char* out, int capacity) {
    // One place is kept for the closing zero: with 10 characters typed and a capacity of 8, 7 are
    // copied. With capacity 0 the count is -1, nothing is written and the answer is 0.
    const int count = typedCount < capacity - 1 ? typedCount : capacity - 1;
    for (int i = 0; i < count; ++i) out[i] = typed[i];
    if (capacity > 0) out[count < 0 ? 0 : count] = '\0';
    // Whatever did not fit is dropped too, not kept for the next call.
    typedCount = 0;
    return count < 0 ? 0 : count;
}

// The pad's bits before movePadBit's changes, unlike readPad.
std::uint32_t readPadButtons() { return controllerBits(); }

void readKeyboard(char table[256]) {
    if (fedinput::active()) {
        char machine[256];
        readMachineKeys(machine);
        // Fed keys take the place of the real ones, but the real Escape key is still passed along.
        fedinput::keyboard(table, machine[DikEscape] != 0);
        return;
    }
    readKeyTable(table);
}

int readPad() {
    if (fedinput::active()) return static_cast<int>(fedinput::pad());
    char table[256];
    readKeyTable(table);
    // Keyboard and pad are joined bit by bit, so either can hold an action: 0x1 from the keys and
    // 0x4 from the pad give 0x5. Each side has its own settings applied first.
    return static_cast<int>(padBitsFromKeyboard(reinterpret_cast<const std::uint8_t*>(table)) |
                            applyMovedPadBits(controllerBits()));
}

int lastInputFromPad() { return (fedinput::active() ? fedinput::fromPad() : lastFromPad) ? 1 : 0; }

int anyInputDown() {
    if (fedinput::active()) return fedinput::anyInput() ? 1 : 0;
    char table[256];
    // Keys and pad are taken as the machine reports them, so the player's settings do not change
    // what counts as input.
    readMachineKeys(table);
    for (int k = 0; k < 256; ++k) {
        if (table[k] != 0 && !ignoredByAnyInput(k)) return 1;
    }
    if (controllerBits() != 0) return 1;
    SDL_Window* window = sdlplatform::window();
    // A mouse button counts only while the pointer is over the game's own window.
    return (window != nullptr && SDL_GetMouseFocus() == window && SDL_GetMouseState(nullptr, nullptr) != 0) ? 1 : 0;
}

// While fedinput is active, the readers above answer from it instead of from the devices.
void feedRecordedFrame(const std::uint8_t keys[256], std::uint32_t padBits, int mouse, int millis) {
    fedinput::feed(keys, padBits, mouse != 0, millis);
}
