#include "app/pause.h"

#include "app/input.h"
#include "app/retry.h"
#include "app/scene.h"
#include "frontend/title.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "run/race_board.h"

namespace {

constexpr int DimAlpha = 150;
constexpr int TitleSize = 56;
constexpr int TitleTop = 290;
constexpr int KeysSize = 20;
constexpr int KeysTop = 370;
constexpr const char* PauseTitle = "PAUSED";
constexpr const char* ResumeKeys = "P or Start: play on      Esc: quit";
constexpr int RetryTop = 405;

struct PauseState {
    bool on = false;
    bool cardShown = false;
};

PauseState pause;

// The curtain and the credits fade run on their own clocks of frames; stopping
// in the middle of them would show a half-drawn screen with nothing to play.
bool pauseAllowed() {
    const bool curtainMoving = scene.next != scene.current || curtain.opening || curtain.pos != 0;
    const bool creditsShowing = scene.current == SceneTitle && !title.creditsDone;
    return !curtainMoving && !creditsShowing;
}

void drawCentred(const char* text, int size, int top, std::uint32_t colour) {
    setFontSize(size);
    drawText((ScreenWidth - textWidth(text)) / 2, top, text, colour, makeColor(0, 0, 0));
}

// Drawn once over the frame the game left behind; later paused frames show it again as it is.
void drawPauseCard() {
    setBlend(BlendAlpha, DimAlpha);
    drawBox(0, 0, ScreenWidth, ScreenHeight, makeColor(0, 0, 0), Fill::Solid);
    setBlend(BlendNone, 0);
    drawCentred(PauseTitle, TitleSize, TitleTop, makeColor(255, 255, 255));
    drawCentred(ResumeKeys, KeysSize, KeysTop, makeColor(220, 220, 220));
    if (raceShown() && (scene.current == SceneMugen || scene.current == SceneTimeAttack))
        drawCentred(retryPrompt(), KeysSize, RetryTop, makeColor(220, 220, 220));
    setFontSize(DefaultFontSize);
}

void beginPause() {
    pause = PauseState{};
    pause.on = true;
    setPaused(true);
}

void endPause() {
    pause = PauseState{};
    setPaused(false);
}

bool escapeDown() {
    char keys[256] = {};
    readKeyboard(keys);
    return keys[DikEscape] != 0;
}

}  // namespace

bool holdForPause(int ask) {
    if (!pause.on) {
        if (ask == PauseNone || !pauseAllowed()) return false;
        beginPause();
        return true;
    }
    // The frame that lets go is still a paused one, so the game never sees the pause key held.
    if (ask == PauseKeyPressed) endPause();
    return true;
}

bool pausedFrame() {
    if (escapeDown()) return false;
    // The retry leaves the pause at once; the curtain closes over the run as it stood.
    if (pause.on && retryFromPause() && requestRetry()) endPause();
    if (pause.on && !pause.cardShown) {
        drawPauseCard();
        pause.cardShown = true;
    }
    presentFrame();
    return processMessages() == 0;
}

void resetPause() {
    if (pause.on) setPaused(false);
    pause = PauseState{};
}
