// The headless platform: no window and no audio device. Input, clock and
// random seed come from the caller; draw and sound calls are logged and drawn
// into the same canvas the window shows. Sounds do not sound, but they last
// as long as they would, measured on the caller's clock.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"
#include "platform/common/fed_input.h"
#include "platform/common/image.h"
#include "platform/common/keymap.h"
#include "platform/common/png_codec.h"
#include "platform/common/random.h"
#include "platform/common/sound_file.h"
#include "platform/common/stoppable_clock.h"
#include "platform/common/text_cache.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

struct SoundState {
    std::string path;
    int durationMs = 0;
    int startedAt = 0;
    bool playing = false;
    bool looping = false;
    int volume = 255;
};

struct State {
    std::uint8_t keys[256] = {};
    std::uint32_t padBits = 0;
    bool lastFromPad = false;
    bool mouseDown = false;
    int millis = 0;
    StoppableClock clock;
    PauseKeyWatch pauseKey;
    bool focused = true;
    headless::PlayerSettings settings;
    bool startFails = false;
    bool drawTargetFails = false;
    bool quitRequested = false;
    bool drawing = true;
    bool logging = true;
    int fontSize = DefaultFontSize;
    int blendMode = BlendNone;
    int blendAlpha = 0;
    long presented = 0;
    std::vector<SoundState> sounds;    // handle - 1001 -> state
    std::vector<headless::LogEntry> log;
};

State state;

void logCall(headless::Call call, int handle, int a = 0, int b = 0, int c = 0, int d = 0,
             std::uint32_t colour = 0, std::string text = {}) {
    if (!state.logging) return;
    state.log.push_back({call, handle, a, b, c, d, colour, std::move(text)});
}

SoundState* soundFor(int handle) {
    if (handle < 1 || handle > static_cast<int>(state.sounds.size())) return nullptr;
    return &state.sounds[handle - 1];
}

}  // namespace

namespace headless {

void reset() {
    state = State{};
    fedinput::stop();
    resetMovedKeys();
    seedRandomGenerator(1);
    clearImages();
    canvasSetBlend(BlendNone, 0);
    canvasClear();
}
void setKeyboard(const std::uint8_t keys[256]) {
    for (int k = 0; k < 256; ++k) setKey(k, keys[k] != 0);
}
void setKey(int dikCode, bool down) {
    std::uint8_t& key = state.keys[dikCode & 0xFF];
    if (down && key == 0) state.lastFromPad = false;
    key = down ? 1 : 0;
}
void setPadBits(std::uint32_t bits) {
    if ((bits & ~state.padBits) != 0) state.lastFromPad = true;
    state.padBits = bits;
}
void setMouseButton(bool down) { state.mouseDown = down; }
void setMillis(int ms) { state.millis = ms; }
void seedRandom(std::uint64_t seed) { seedRandomGenerator(seed); }
void failStart(bool fail) { state.startFails = fail; }
void failDrawTarget(bool fail) { state.drawTargetFails = fail; }
void requestQuit(bool quit) { state.quitRequested = quit; }
void setWindowFocus(bool focused) { state.focused = focused; }
PlayerSettings playerSettings() { return state.settings; }
bool paused() { return state.clock.stopped(); }
void setDrawingEnabled(bool enabled) { state.drawing = enabled; }
void setLogging(bool enabled) { state.logging = enabled; }
const std::uint32_t* framebuffer() { return canvasPixels(); }
std::uint32_t pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return canvasPixels()[static_cast<std::size_t>(y) * ScreenWidth + x];
}
bool writePng(const char* path) { return encodePngFile(path, canvasPixels(), ScreenWidth, ScreenHeight); }
const std::vector<LogEntry>& log() { return state.log; }
void clearLog() { state.log.clear(); }
std::string assetPath(int handle) {
    if (const Image* image = imageFor(handle)) return image->path;
    if (handle >= 1001 && handle - 1000 <= static_cast<int>(state.sounds.size())) return state.sounds[handle - 1001].path;
    return {};
}
long framesPresented() { return state.presented; }

}  // namespace headless

int setWindowed(int) { return 0; }
int setGraphicsMode(int, int, int, int) { return 0; }
int setWindowIcon(int) { return 0; }
int setWindowTitle(const char*) { return 0; }
int startPlatform() { return state.startFails ? -1 : 0; }
int stopPlatform() { return 0; }
int setDrawTarget(int) { return state.drawTargetFails ? -1 : 0; }
int clearScreen() {
    logCall(headless::Call::ClearScreen, -1);
    if (state.drawing) canvasClear();
    return 0;
}
int presentFrame() {
    ++state.presented;
    logCall(headless::Call::Present, -1);
    return 0;
}
int processMessages() { return state.quitRequested ? -1 : 0; }

void setVolumes(int musicPercent, int effectsPercent) {
    state.settings.musicPercent = musicPercent;
    state.settings.effectsPercent = effectsPercent;
}
void setPacing(int vsync) { state.settings.vsync = vsync != 0; }
void mapKey(int action, int pressed) { moveKey(action, pressed); }

int readKeyboard(char table[256]) {
    if (fedinput::active()) {
        fedinput::keyboard(table, state.keys[fedinput::EscapeKey] != 0);
        return 0;
    }
    char machine[256];
    for (int k = 0; k < 256; ++k) machine[k] = state.keys[k] ? 1 : 0;
    applyMovedKeys(machine, table);
    return 0;
}
int readPad(int) {
    if (fedinput::active()) return static_cast<int>(fedinput::pad());
    char table[256];
    readKeyboard(table);
    return static_cast<int>(padBitsFromKeyboard(reinterpret_cast<const std::uint8_t*>(table)) | state.padBits);
}
int anyInputDown() {
    if (fedinput::active()) return fedinput::anyInput() ? 1 : 0;
    for (int k = 0; k < 256; ++k) {
        if (state.keys[k] && !ignoredByAnyInput(k)) return 1;
    }
    return (state.padBits != 0 || state.mouseDown) ? 1 : 0;
}
int lastInputFromPad() { return (fedinput::active() ? fedinput::fromPad() : state.lastFromPad) ? 1 : 0; }
int nowMillis() { return fedinput::active() ? fedinput::millis() : state.clock.read(state.millis); }
// The keys set with setKeyboard stay the player's own: only Escape of them reaches a fed game.
void feedRecordedFrame(const std::uint8_t keys[256], std::uint32_t padBits, int mouse, int millis) {
    fedinput::feed(keys, padBits, mouse != 0, millis);
}
int pauseRequested() { return pauseAsk(state.pauseKey.pressed(state.keys[DikPause] != 0), state.focused); }
void setPaused(int paused) {
    if (paused != 0) {
        state.clock.stop(state.millis);
    } else {
        state.clock.start(state.millis);
    }
}
int randomUpTo(int n) { return randomUpToImpl(n); }
std::uint64_t randomState() { return randomGeneratorState(); }
void setRandomState(std::uint64_t saved) { seedRandomGenerator(saved); }

const char* programFolder() { return ""; }

int loadImage(const char* path) {
    Image image;
    if (path == nullptr || !decodePngFile(dataFilePath(path).c_str(), image)) return -1;
    const int handle = addImage(std::move(image));
    logCall(headless::Call::LoadImage, handle, 0, 0, 0, 0, 0, path);
    return handle;
}
int loadSound(const char* path) {
    if (path == nullptr) return -1;
    const std::string file = dataFilePath(path);
    const SoundFileInfo info = inspectSoundFile(file.c_str());
    if (info.kind == SoundKind::Invalid) return -1;
    state.sounds.push_back(SoundState{path, info.durationMs});
    const int handle = 1000 + static_cast<int>(state.sounds.size());
    logCall(headless::Call::LoadSound, handle, 0, 0, 0, 0, 0, path);
    return handle;
}

int playSound(int handle, Play mode) {
    SoundState* sound = soundFor(handle - 1000);
    if (sound == nullptr) return -1;
    sound->playing = true;
    sound->looping = (mode == Play::Loop);
    sound->startedAt = nowMillis();
    logCall(headless::Call::PlaySound, handle, static_cast<int>(mode));
    return 0;
}
int isSoundPlaying(int handle) {
    SoundState* sound = soundFor(handle - 1000);
    if (sound == nullptr || !sound->playing) return 0;
    if (!sound->looping && nowMillis() - sound->startedAt >= sound->durationMs) sound->playing = false;
    return sound->playing ? 1 : 0;
}
int stopSound(int handle) {
    SoundState* sound = soundFor(handle - 1000);
    if (sound == nullptr) return -1;
    sound->playing = false;
    logCall(headless::Call::StopSound, handle);
    return 0;
}
int setSoundVolume(int volume, int handle) {
    SoundState* sound = soundFor(handle - 1000);
    if (sound == nullptr) return -1;
    sound->volume = volume;
    logCall(headless::Call::SetSoundVolume, handle, volume);
    return 0;
}

int setBlend(int mode, int alpha) {
    state.blendMode = mode;
    state.blendAlpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    canvasSetBlend(mode, state.blendAlpha);
    logCall(headless::Call::SetBlend, -1, mode, state.blendAlpha);
    return 0;
}
std::uint32_t makeColor(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           static_cast<std::uint32_t>(b & 0xFF);
}
int drawImage(int x, int y, int image, Keyed keyed) {
    logCall(headless::Call::DrawImage, image, x, y);
    const Image* picture = imageFor(image);
    if (picture == nullptr) return -1;
    if (state.drawing) canvasDrawImage(*picture, x, y, 0, 0, picture->width, picture->height, keyed == Keyed::Yes, false);
    return 0;
}
int drawImagePart(int dx, int dy, int sx, int sy, int w, int h, int image, Keyed keyed, Flip flip) {
    logCall(headless::Call::DrawImagePart, image, dx, dy, sx, sy);
    const Image* picture = imageFor(image);
    if (picture == nullptr) return -1;
    if (state.drawing) canvasDrawImage(*picture, dx, dy, sx, sy, w, h, keyed == Keyed::Yes, flip == Flip::Yes);
    return 0;
}
int drawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, Fill fill) {
    logCall(headless::Call::DrawBox, -1, x1, y1, x2, y2, colour);
    if (state.drawing) canvasDrawBox(x1, y1, x2, y2, colour, fill == Fill::Solid);
    return 0;
}
int drawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    logCall(headless::Call::DrawLine, -1, x1, y1, x2, y2, colour);
    if (state.drawing) canvasDrawLine(x1, y1, x2, y2, colour, thickness);
    return 0;
}
int setFontSize(int size) {
    state.fontSize = size;
    logCall(headless::Call::SetFontSize, -1, size);
    return 0;
}
int textWidth(const char* text) {
    const Image* rendered = text != nullptr ? renderedText(text, state.fontSize, 0xFFFFFF, 0) : nullptr;
    return rendered != nullptr ? rendered->width : 0;
}
int drawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour) {
    if (text == nullptr) return -1;
    logCall(headless::Call::DrawText, -1, x, y, state.fontSize, 0, colour, text);
    if (!state.drawing) return 0;
    drawCachedText(x, y, text, state.fontSize, colour, edgeColour);
    return 0;
}
