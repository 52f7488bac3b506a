/*
 * Turns the retry key or the pad's Back into a single request to start the run again. On played
 * frames takeRetryKey raises the pending flag itself; on paused frames retryFromPause only reports
 * the press to its caller. Both share the key's last state, so a key held from one into the other
 * counts once. The flag stays up until retryDone. The key and its prompt are brought up to date
 * from the settings whenever they are used.
 */
#include "extras/retry.h"

#include <cstdio>
#include <string>

#include "extras/race_board.h"
#include "game/scene.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "records/player_settings.h"
#include "run/run_state.h"
#include "shared/scene_state.h"

namespace {

constexpr int PromptSize = 20;
constexpr int PromptTop = 600;

struct Retry {
    int key = DikR;
    char keyName[24] = "R";
    char prompt[48] = "R or Back: retry";
    bool pending = false;
    bool wasDown = true;  // a key held when the program starts is not a press
    bool allowed = true;
    int runs = 0;
    std::string followed = "R";  // settings.ini's retry key as last taken
};

Retry retry;

bool inRun() { return scene.current == Scene::Mugen || scene.current == Scene::TimeAttack; }

// No scene change is waiting and the curtain is at rest at position 0.
bool curtainStill() { return scene.next == scene.current && !curtain.opening && curtain.pos == 0; }

// Reads the keyboard itself: the paused frames take no FrameInput.
bool keyboardHolds(int key) {
    char table[256] = {};
    readKeyboard(table);
    // The range check keeps a code outside the 256-entry table from reading past it.
    return key >= 0 && key < 256 && table[key] != 0;
}

// Only the frame the key goes down retries, so holding it retries once.
bool wentDown(bool down) {
    const bool pressed = down && !retry.wasDown;
    // The state must be stored on every call, pressed or not. Callers therefore put wentDown first
    // in their conditions, before tests that could skip it.
    retry.wasDown = down;
    return pressed;
}

void setRetryKey(int dikCode, const char* name) {
    retry.key = dikCode;
    // Names are cut at 20 characters; with the 15 of " or Back: retry" the prompt still fits its
    // 48 bytes.
    std::snprintf(retry.keyName, sizeof retry.keyName, "%.20s", name);
    std::snprintf(retry.prompt, sizeof retry.prompt, "%.20s or Back: retry", name);
}

// The key follows settings.ini as it stands, changed by the options screen or not.
void followSettings() {
    const std::string& name = playerSettings().retryKey;
    if (name == retry.followed) return;
    // Stored before the name is looked up, so an unknown name is tried once and the former key
    // stays in force.
    retry.followed = name;
    const int code = keyCodeFromName(name);
    if (code >= 0) setRetryKey(code, name.c_str());
}

}  // namespace

const char* retryPrompt() {
    followSettings();
    return retry.prompt;
}

int retryKey() {
    followSettings();
    return retry.key;
}

void allowRetry(bool allowed) { retry.allowed = allowed; }

bool retryAllowed() { return retry.allowed; }

bool requestRetry() {
    if (!retry.allowed || !inRun() || !curtainStill() || retry.pending) return false;
    // Only raises the flag; nothing is reset here, and a second request is refused until
    // retryDone.
    retry.pending = true;
    return true;
}

bool retryPending() { return retry.pending; }

void retryDone() { retry.pending = false; }

FrameInput takeRetryKey(FrameInput input) {
    followSettings();
    const bool retryDown = keyboardHolds(retry.key) || input.held(PadBack);
    if (wentDown(retryDown) && inRun() && run.ended) requestRetry();
    // P goes down to resume over a run's end; it must not send the result away.
    const bool shortcutHeld = retryDown || keyboardHolds(DikPause) || input.held(PadStart);
    // Clears only the "any key" flag; the held buttons stay as they were. A pending retry clears
    // it too, so no other key can send the result away meanwhile.
    if (shortcutHeld || retry.pending) input.any = false;
    return input;
}

bool retryFromPause() {
    followSettings();
    const bool down = keyboardHolds(retry.key) || (readPad() & PadBack) != 0;
    return wentDown(down) && inRun();
}

void drawRetryPrompt(PromptFor whose) {
    followSettings();
    if (!raceShown() || !inRun() || !run.ended || run.bannerAlpha == 0 || !curtainStill() || retry.pending) return;
    char text[128];
    if (whose == PromptFor::WatchedRun) {
        std::snprintf(text, sizeof text, "%.20s or Back: race this run      other keys: leave", retry.keyName);
    } else {
        std::snprintf(text, sizeof text, "%s      other keys: title", retry.prompt);
    }
    setBlend(BlendAlpha, run.bannerAlpha);
    setFontSize(PromptSize);
    drawText((ScreenWidth - textWidth(text)) / 2, PromptTop, text, makeColor(220, 220, 230), makeColor(0, 0, 0));
    setFontSize(DefaultFontSize);
    setBlend(BlendNone, 0);
}

int runsStarted() { return retry.runs; }

void noteRunStarted() { ++retry.runs; }

void resetRetry() {
    // key, keyName, prompt and followed must be carried over together: with followed back at "R"
    // and another key kept, a setting of "R" would look unchanged and not be taken. wasDown
    // returns to true, so a key held across the reset is no press.
    const Retry kept = retry;
    retry = Retry{};
    retry.key = kept.key;
    retry.runs = kept.runs;
    retry.followed = kept.followed;
    std::snprintf(retry.keyName, sizeof retry.keyName, "%s", kept.keyName);
    std::snprintf(retry.prompt, sizeof retry.prompt, "%s", kept.prompt);
}
