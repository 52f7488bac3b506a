// Control of the headless platform: what a test or the headless player sets
// before a frame (keys, pad, clock, seed) and what it reads after it
// (framebuffer, the log of draw and sound calls). Only linked with
// platform_headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screen.h"

namespace headless {

// Puts the platform back into its state at program start (no assets, keys up,
// clock 0, seed 1, empty log). Call between tests.
void reset();

// Input for the following frames.
void setKeyboard(const std::uint8_t keys[256]);  // entry k: key with DirectInput code k is down
void setKey(int dikCode, bool down);
void setPadBits(std::uint32_t bits);  // pad-side bits (0x1 down, 0x2 left, ... 0x10 button 1)
// A key going down makes the keyboard the last device used, a pad bit going on the pad:
// scripted in that order, the pad wins a frame where both happen.
void setMouseButton(bool down);
// Text typed for the next takeTypedText, kept only while text entry is on.
void typeText(const char* text);
bool textEntryOn();

// Clock and random seed. The clock is the machine's: while paused the game's
// reading stands still though this one goes on. The seed is what randomSeed
// answers (1 until set); the game takes it when it starts.
void setMillis(int ms);
void seedRandom(std::uint64_t seed);

// Failures and quits, for the shell's tests.
void failStart(bool fail);          // startPlatform returns -1
void failDrawTarget(bool fail);     // setDrawTarget returns nonzero
void requestQuit(bool quit);        // processMessages returns nonzero
void setWindowFocus(bool focused);  // the window starts with focus
bool paused();                      // between setPaused(true) and setPaused(false)

// What the game asked of the player's settings.
struct PlayerSettings {
    int musicPercent = 100;
    int effectsPercent = 100;
    bool vsync = true;
    bool fullScreen = false;
    int windowScale = 100;
};
PlayerSettings playerSettings();

// Rasterising can be switched off (draw calls are still logged).
void setDrawingEnabled(bool enabled);
// A test's stand-in pictures, a few pixels each, are taken whatever size the
// game knows for them (never over the largest a picture may be); on by reset().
void checkPictureSizes(bool check);

// The back buffer as 0xAARRGGBB pixels, row by row, ScreenWidth x ScreenHeight.
const std::uint32_t* framebuffer();
std::uint32_t pixel(int x, int y);
bool writePng(const char* path);

// The log of draw and sound calls since the last clearLog(). Logging can be
// switched off (reset() switches it on again): a benchmark's frame then costs
// what the window's does.
void setLogging(bool enabled);
// The log of draw and sound calls since the last clearLog().
enum class Call {
    ClearScreen,
    Present,
    SetBlend,
    DrawImage,
    DrawImagePart,
    DrawBox,
    DrawLine,
    DrawText,
    DrawPromptText,  // a prompt's words: a key's name, "choose"
    SetFontSize,
    PlaySound,
    StopSound,
    SetSoundVolume,
    LoadImage,
    LoadSound
};
struct LogEntry {
    Call call;
    ImageId image = ImageId::None;  // the picture an image call draws or loads
    SoundId sound = SoundId::None;  // the sound a sound call plays, stops, sets or loads
    int a, b, c, d;                 // coordinates, or mode/volume for sound calls
    std::uint32_t colour;
    std::string text;  // drawn text, or the loaded file's path
};
const std::vector<LogEntry>& log();
void clearLog();

// The path a handle was loaded from ("" for an invalid handle).
std::string assetPath(ImageId image);
std::string assetPath(SoundId sound);

// Number of presentFrame calls since reset().
long framesPresented();

}  // namespace headless
