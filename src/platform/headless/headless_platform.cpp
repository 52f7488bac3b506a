// The headless platform: no window and no audio device. Input, clock and
// random seed come from the caller; draw and sound calls are logged and drawn
// into the same canvas the window shows. Sounds do not sound, but they last
// as long as they would, measured on the caller's clock.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"
#include "platform/common/draw_hooks.h"
#include "platform/common/fed_input.h"
#include "platform/common/image.h"
#include "platform/common/keymap.h"
#include "platform/common/png_codec.h"
#include "platform/common/sound_file.h"
#include "platform/common/stoppable_clock.h"
#include "platform/common/tap_latch.h"
#include "platform/common/unseen.h"
#include "platform/headless.h"
#include "platform/headless/kept_pictures.h"
#include "platform/platform.h"

namespace {

// Everything the caller sets and everything the game does meets in one State object: the
// headless:: functions write input, time and switches into it, and the platform functions read
// them back. Device readings go through machineKeys and padSideBits, which also mark presses as
// seen, so that a key tapped between two readings is not lost; processMessages then ends the frame
// by dropping the taps. While fedinput is active, the game's input calls and nowMillis answer from
// the recording instead. Sound calls and clears reach the log through noteCall.
struct SoundState {
    // loadSound fills path and durationMs by position, so these two stay first and in this order.
    std::string path;
    int durationMs = 0;
    int startedAt = 0;
    // Stays true past the end of a sound until isSoundPlaying is next asked and compares the
    // clock.
    bool playing = false;
    bool looping = false;
    int volume = 255;
};

struct State {
    std::uint8_t keys[256] = {};
    std::uint32_t padBits = 0;
    TapLatch taps;                      // set between two frames and gone before the second: still seen by it
    std::uint8_t unseenKeys[256] = {};  // down since the last reading of the keyboard
    std::uint32_t unseenPadBits = 0;
    bool lastFromPad = false;
    bool mouseDown = false;
    bool typing = false;
    std::string typed;
    int millis = 0;
    std::uint64_t seed = 1;
    StoppableClock clock;
    PauseKeyWatch pauseKey;
    bool focused = true;
    bool fullScreen = false;
    int windowScale = 100;
    headless::PlayerSettings settings;
    bool startFails = false;
    bool drawTargetFails = false;
    bool quitRequested = false;
    bool drawing = true;
    bool checkPictureSizes = true;
    bool logging = true;
    long presented = 0;
    std::vector<SoundState> sounds;  // handle - 1001 -> state
    std::vector<headless::LogEntry> log;
};

State state;

// Decides in noteCall whether a handle is logged as a sound or a picture, so a new sound call
// missing here would be logged under an image handle.
bool isSoundCall(headless::Call call) {
    using headless::Call;
    return call == Call::PlaySound || call == Call::StopSound || call == Call::SetSoundVolume ||
           call == Call::LoadSound;
}

void logCall(headless::Call call, int handle, int a = 0, int b = 0, int c = 0, int d = 0) {
    noteCall(call, handle, a, b, c, d, 0, nullptr);
}

// Neither pixels nor a log: nothing a draw call does would be seen.
void settleDrawingIdle() { setPlatformDrawingIdle(!state.drawing && !state.logging); }

// Read three or four times a frame: a key is kept as 0 or 1 already, so the table is a copy.
void machineKeys(char table[256]) {
    std::memcpy(table, state.keys, sizeof state.keys);
    // From here on a release needs no tap, because the press has been read. Without this, setKey
    // would note a tap and the key would read as down once more after it was let go.
    std::memset(state.unseenKeys, 0, sizeof state.unseenKeys);
    state.taps.addKeys(table);
}

std::uint32_t padSideBits() {
    state.unseenPadBits = 0;
    return state.padBits | state.taps.padBits();
}

SoundState* soundFor(SoundId handle) {
    // The first handle, 1001, gives index 0; SoundId::None is -1 and gives -1002, which the range
    // check turns into nullptr. The pointer reaches into the vector, so it must not be kept across
    // a loadSound, whose push_back can move the elements.
    const int index = static_cast<int>(handle) - 1001;
    if (index < 0 || index >= static_cast<int>(state.sounds.size())) return nullptr;
    return &state.sounds[static_cast<std::size_t>(index)];
}

}  // namespace

namespace headless {

void reset() {
    // Drops the loaded sounds and the log too, so sound handles from before no longer resolve
    // until new sounds are loaded.
    state = State{};
    fedinput::stop();
    setUnseen(false);
    settleDrawingIdle();
    resetMovedKeys();
    clearImages();
    resetDrawing();
    canvasClear();
}
void setKeyboard(const std::uint8_t keys[256]) {
    // Goes key by key through setKey, because a plain copy would miss the presses and releases
    // that taps and lastFromPad depend on.
    for (int k = 0; k < 256; ++k) setKey(k, keys[k] != 0);
}
void setKey(int dikCode, bool down) {
    std::uint8_t& key = state.keys[dikCode & 0xFF];
    std::uint8_t& unseen = state.unseenKeys[dikCode & 0xFF];
    // Only a change from up to down counts; repeating a key that is already held neither makes it
    // unseen again nor takes the prompts from the pad.
    if (down && key == 0) {
        state.lastFromPad = false;
        unseen = 1;
    }
    // Let go before any reading saw it: the next frame still sees it, once.
    if (!down && key != 0 && unseen != 0) state.taps.noteKey(dikCode & 0xFF);
    if (!down) unseen = 0;
    key = down ? 1 : 0;
}
void setPadBits(std::uint32_t bits) {
    if ((bits & ~state.padBits) != 0) state.lastFromPad = true;
    state.unseenPadBits |= bits & ~state.padBits;
    // With 0x0020 held and unread, new bits 0x0001 make unseenPadBits 0x0021; the bit let go is
    // 0x0020, so that one is noted as a tap and 0x0001 stays unseen. padBits is replaced last
    // because the steps before it compare with the old value.
    state.taps.notePadBits(state.padBits & ~bits & state.unseenPadBits);
    state.unseenPadBits &= bits;
    state.padBits = bits;
}
void setMouseButton(bool down) { state.mouseDown = down; }
void typeText(const char* text) {
    if (state.typing) state.typed += text;
}
bool textEntryOn() { return state.typing; }
void setMillis(int ms) { state.millis = ms; }
void seedRandom(std::uint64_t seed) { state.seed = seed; }
void failStart(bool fail) { state.startFails = fail; }
void failDrawTarget(bool fail) { state.drawTargetFails = fail; }
void requestQuit(bool quit) { state.quitRequested = quit; }
void setWindowFocus(bool focused) { state.focused = focused; }
PlayerSettings playerSettings() {
    PlayerSettings settings = state.settings;
    settings.fullScreen = state.fullScreen;
    settings.windowScale = state.windowScale;
    return settings;
}
bool paused() { return state.clock.stopped(); }
void setDrawingEnabled(bool enabled) {
    state.drawing = enabled;
    settleDrawingIdle();
}
void checkPictureSizes(bool check) { state.checkPictureSizes = check; }
void setLogging(bool enabled) {
    state.logging = enabled;
    settleDrawingIdle();
}
const std::uint32_t* framebuffer() { return canvasPixels(); }
std::uint32_t pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
    return canvasPixels()[static_cast<std::size_t>(y) * ScreenWidth + x];
}
bool writePng(const char* path) { return encodePngFile(path, canvasPixels(), ScreenWidth, ScreenHeight); }
// A reference to the live log: later calls add to it, and that or clearLog can invalidate
// references to its entries.
const std::vector<LogEntry>& log() { return state.log; }
void clearLog() { state.log.clear(); }
std::string assetPath(ImageId image) {
    const Image* picture = imageFor(static_cast<int>(image));
    return picture != nullptr ? picture->path : std::string();
}
std::string assetPath(SoundId sound) {
    const SoundState* loaded = soundFor(sound);
    return loaded != nullptr ? loaded->path : std::string();
}
long framesPresented() { return state.presented; }

}  // namespace headless

void setWindowed(int) {}
bool setGraphicsMode(int width, int height) { return width == ScreenWidth && height == ScreenHeight; }
void setWindowIcon(int) {}
void setWindowTitle(const char*) {}
int startPlatform() { return state.startFails ? -1 : 0; }
void stopPlatform() {}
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
// The frame is over: what the test sets from here on belongs to the next one.
int processMessages() {
    // Taps last until here rather than until the first reading, so readKeyboard, anyInputDown and
    // pauseRequested agree within one frame.
    state.taps.clear();
    return state.quitRequested ? -1 : 0;
}

void setVolumes(int musicPercent, int effectsPercent) {
    state.settings.musicPercent = musicPercent;
    state.settings.effectsPercent = effectsPercent;
}
void setPacing(bool vsync) { state.settings.vsync = vsync; }
void mapKey(int action, int pressed) { moveKey(action, pressed); }
void mapPadButton(int actionBit, int pressedBit) { movePadBit(actionBit, pressedBit); }
void resetKeyMapping() { resetMovedKeys(); }
void readMachineKeyboard(char table[256]) { machineKeys(table); }
std::uint32_t readPadButtons() { return padSideBits(); }
void setFullScreen(bool full) { state.fullScreen = full; }
bool isFullScreen() { return state.fullScreen; }
void setWindowScale(int scalePercent) { state.windowScale = scalePercent; }

void readKeyboard(char table[256]) {
    if (fedinput::active()) {
        fedinput::keyboard(table, state.keys[DikEscape] != 0);
        return;
    }
    char machine[256];
    machineKeys(machine);
    applyMovedKeys(machine, table);
}
int readPad() {
    if (fedinput::active()) return static_cast<int>(fedinput::pad());
    char table[256];
    readKeyboard(table);
    // Keyboard keys are moved first and then turned into pad bits, while the pad's own bits go
    // through their own mapping; either source can hold a bit down.
    return static_cast<int>(padBitsFromKeyboard(reinterpret_cast<const std::uint8_t*>(table)) |
                            applyMovedPadBits(padSideBits()));
}
int anyInputDown() {
    if (fedinput::active()) return fedinput::anyInput() ? 1 : 0;
    char machine[256];
    machineKeys(machine);
    for (int k = 0; k < 256; ++k) {
        if (machine[k] != 0 && !ignoredByAnyInput(k)) return 1;
    }
    return (padSideBits() != 0 || state.mouseDown) ? 1 : 0;
}
int lastInputFromPad() { return (fedinput::active() ? fedinput::fromPad() : state.lastFromPad) ? 1 : 0; }
int nowMillis() { return fedinput::active() ? fedinput::millis() : state.clock.read(state.millis); }
// The keys set with setKeyboard stay the player's own: only Escape of them reaches a fed game.
void feedRecordedFrame(const std::uint8_t keys[256], std::uint32_t padBits, int mouse, int millis) {
    fedinput::feed(keys, padBits, mouse != 0, millis);
}
int pauseRequested() {
    char machine[256];
    // Reads the machine's keys even while a recording is fed, so the player can pause a replay.
    machineKeys(machine);
    return pauseAsk(state.pauseKey.pressed(machine[DikPause] != 0), state.focused);
}
void setPaused(bool paused) {
    if (paused) {
        state.clock.stop(state.millis);
    } else {
        state.clock.start(state.millis);
    }
}
std::uint64_t randomSeed() { return state.seed; }

const char* programFolder() { return ""; }

SoundId loadSound(const char* path) {
    if (path == nullptr) return SoundId::None;
    const std::string file = dataFilePath(path);
    const SoundFileInfo info = inspectSoundFile(file.c_str());
    if (info.kind == SoundKind::Invalid) return SoundId::None;
    state.sounds.push_back(SoundState{path, info.durationMs});
    // Taken after push_back, so the first sound gets 1001, matching soundFor. Loading the same
    // path twice gives two handles with separate play states.
    const int handle = 1000 + static_cast<int>(state.sounds.size());
    noteCall(headless::Call::LoadSound, handle, 0, 0, 0, 0, 0, path);
    return SoundId{handle};
}

int playSound(SoundId handle, Play mode) {
    // While unseen this reports success before looking at the handle, so even an invalid one gives
    // 0.
    if (playingUnseen()) return 0;
    SoundState* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    sound->playing = true;
    sound->looping = (mode == Play::Loop);
    // A sound that is still playing starts over, and since the stamp comes from nowMillis, a pause
    // holds its remaining time as well.
    sound->startedAt = nowMillis();
    logCall(headless::Call::PlaySound, static_cast<int>(handle), static_cast<int>(mode));
    return 0;
}
bool isSoundPlaying(SoundId handle) {
    SoundState* sound = soundFor(handle);
    if (sound == nullptr || !sound->playing) return false;
    // Started at 1000 with durationMs 250, a sound still plays at 1249 (249 elapsed) and is marked
    // finished when asked at 1250. A looping one does not run out by itself.
    if (!sound->looping && nowMillis() - sound->startedAt >= sound->durationMs) sound->playing = false;
    return sound->playing;
}
int stopSound(SoundId handle) {
    if (playingUnseen()) return 0;
    SoundState* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    sound->playing = false;
    logCall(headless::Call::StopSound, static_cast<int>(handle));
    return 0;
}
int setSoundVolume(int volume, SoundId handle) {
    if (playingUnseen()) return 0;
    SoundState* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    sound->volume = volume;
    logCall(headless::Call::SetSoundVolume, static_cast<int>(handle), volume);
    return 0;
}

bool drawsPixels() { return state.drawing; }

bool checksPictureSizes() { return state.checkPictureSizes; }

void noteCall(headless::Call call, int handle, int a, int b, int c, int d, std::uint32_t colour, const char* text) {
    if (!state.logging) return;
    // Built where it stays: a frame of trails notes a hundred and fifty thousand calls.
    headless::LogEntry& entry = state.log.emplace_back();
    entry.call = call;
    // The other handle field keeps the default that LogEntry gives it.
    if (isSoundCall(call)) entry.sound = SoundId{handle};
    else entry.image = ImageId{handle};
    entry.a = a;
    entry.b = b;
    entry.c = c;
    entry.d = d;
    entry.colour = colour;
    if (text != nullptr) entry.text = text;
}

void cannotOpenImage(const char*, const char*) {}

int keepImage(const char* file) {
    std::shared_ptr<const Image> picture = keptPicture(file);
    return picture != nullptr ? addSharedImage(std::move(picture)) : -1;
}

void startTextEntry(bool on) {
    state.typing = on;
    // Cleared when switched on and when switched off, so leftovers of one entry do not reach the
    // next.
    state.typed.clear();
}

int takeTypedText(char* out, int capacity) {
    int count = 0;
    for (const char c : state.typed) {
        // Leaves room for the NUL: with capacity 4, "abcd" gives "abc" and 3, and the clear below
        // drops the d. With capacity 0 nothing is written to out.
        if (count + 1 >= capacity) break;
        // Bytes of non-ASCII characters fail this test whether char is signed or not, so they are
        // left out.
        if (c >= 0x20 && c <= 0x7E) out[count++] = c;
    }
    if (capacity > 0) out[count] = '\0';
    state.typed.clear();
    return count;
}
