// The platform operations the game is written against: window, 2D drawing,
// text, sound, input, clock and the random seed. Two implementations exist,
// chosen at link time: platform_sdl (a real window) and platform_headless
// (an in-memory framebuffer driven by tests and tools). Game files reach the
// machine only through the headers at the top of src/platform/ (this one,
// screen.h, file_store.h, game_folders.h, system.h), and below app/ only to
// draw and play: what happens during a frame comes to them as FrameInput.
#pragma once

#include <cstdint>

// --- start-up settings, made before startPlatform ---------------------------
void setWindowed(int flag);                   // 0 full-screen, 1 windowed
bool setGraphicsMode(int width, int height);  // false for a size the game is not drawn at
void setWindowIcon(int resourceId);           // WindowIconId, or the window keeps the desktop's own
constexpr int WindowIconId = 103;
void setWindowTitle(const char* text);
int setDataFolder(const char* folder);  // where "data/..." files are read from; "data" until set
const char* programFolder();            // the folder of the running program, "" when unknown

// --- life cycle --------------------------------------------------------------
int startPlatform();  // 0 on success, -1 on failure
void stopPlatform();

// --- frame ---------------------------------------------------------------------
constexpr int BackBuffer = -2;
int setDrawTarget(int target);  // 0 on success
int clearScreen();              // 0 on success
int presentFrame();             // shows the back buffer, paced to 60 frames per second
int processMessages();          // nonzero when the program must quit

// --- input -------------------------------------------------------------------
// table[k] is 1 while the key with DirectInput scan code k is down.
void readKeyboard(char table[256]);
int readPad();       // pad 1 OR-ed with the keyboard's default map
int anyInputDown();  // any key (but Caps Lock, Kana, Kanji), pad input or mouse button
// 1 when the latest key or button to go down was a pad's, 0 when it was the keyboard's (and
// before either): the prompts on screen follow the device in the player's hands.
int lastInputFromPad();

// --- a recorded run played back ----------------------------------------------------
// From the first call on, readKeyboard, readPad, anyInputDown, lastInputFromPad and nowMillis answer
// with this frame of a replay instead of the devices and the clock. The keys are the
// game's own, as recorded after the player's key settings. Escape, the pause key and
// the window stay the player's: Escape still leaves and P still pauses.
void feedRecordedFrame(const std::uint8_t keys[256], std::uint32_t padBits, int mouse, int millis);

// --- a recorded run played unseen ----------------------------------------------------
// While on, the drawing, text and sound calls do nothing and note nothing: the
// game plays a recorded run only to learn where it goes (a ghost to race).
void setUnseen(bool on);
// The devices and the clock answer again after feedRecordedFrame.
void stopRecordedFrames();

// --- the player's settings -------------------------------------------------------
void setVolumes(int musicPercent, int effectsPercent);  // on top of each sound's own volume
void setPacing(bool vsync);                             // by the display when it can, else by a 60 Hz timer
void mapKey(int action, int pressed);                   // the game's key `action` (DirectInput) is read from `pressed`

// --- the menus around the game (pause, options) ----------------------------------
// The keyboard and the first pad as the machine has them, before the player's key and
// button settings: what the menus read and what "press a key" hears. Pad bits are laid
// out as readPad's pad side (0x10 west face, 0x20 south face ... 0x800 Start), 0 without a pad.
void readMachineKeyboard(char table[256]);
std::uint32_t readPadButtons();
void mapPadButton(int actionBit, int pressedBit);  // the game's pad bit `actionBit` is read from the pad's `pressedBit`
void resetKeyMapping();                            // every key and pad button reads itself again
// The back buffer put aside and drawn back whole: a menu redrawn over a held game.
void keepScreen();
void showKeptScreen();
// The window: full screen or a window of scalePercent of 1280 x 720.
void setFullScreen(bool full);
bool isFullScreen();
void setWindowScale(int scalePercent);

// --- typing (the options' server address and player name) ---------------------------
// While on, the keyboard also types: takeTypedText hands over the printable characters typed
// since its last call, as the player's keyboard layout makes them, and M types rather than mutes.
void startTextEntry(bool on);
int takeTypedText(char* out, int capacity);  // NUL-ended printable ASCII; returns its length

// --- pause -------------------------------------------------------------------
constexpr int DikPause = 0x19;  // P
constexpr int PadStart = 0x800;
constexpr int PauseNone = 0;
constexpr int PauseKeyPressed = 1;  // P or a pad's Start went down since the last frame
constexpr int PauseWindowAway = 2;  // the window is without focus
int pauseRequested();               // asked once a frame
// While paused the clock stands still and music and effects hold where they are.
void setPaused(bool paused);

// --- clock and random seed ---------------------------------------------------------
int nowMillis();  // milliseconds; the same all through one frame
// Where the game's random numbers start: the machine's own in a window, the
// caller's choice headless. The game keeps its generator in its own state.
std::uint64_t randomSeed();

// --- assets ------------------------------------------------------------------
// A picture and a sound have handles of their own kinds, so one is never played or drawn as the
// other. Handles are small positive numbers; None is an invalid handle, which draws and plays nothing.
enum class ImageId : int { None = -1 };
enum class SoundId : int { None = -1 };
ImageId loadImage(const char* path);  // PNG; its alpha channel is the transparency
// The same for a picture whose size the game knows: a file whose header says
// another size is refused before it is decoded, in one line naming it. A
// picture of no known size (0, 0) may have up to LargestImageSide pixels a side.
ImageId loadImageOfSize(const char* path, int width, int height);
constexpr int LargestImageSide = 4096;
SoundId loadSound(const char* path);  // WAV or MP3, three voices per handle

// --- sound -------------------------------------------------------------------
enum class Play { Background = 1, Loop = 3 };   // once without waiting, or round and round
int playSound(SoundId sound, Play mode);        // always from the start; 0, or -1 for an invalid handle
bool isSoundPlaying(SoundId sound);             // while any voice of the handle sounds
int stopSound(SoundId sound);                   // stops every voice of the handle; 0, or -1 as playSound
int setSoundVolume(int volume, SoundId sound);  // 0..255, linear amplitude volume / 255; 0, or -1 as playSound

// --- drawing -----------------------------------------------------------------
constexpr int BlendNone = 0;
constexpr int BlendAlpha = 1;
void setBlend(int mode, int alpha);            // alpha is clamped to 0..255
std::uint32_t makeColor(int r, int g, int b);  // packed 0x00RRGGBB
enum class Keyed : bool { No, Yes };           // Yes: the image's transparent pixels are left out
enum class Flip : bool { No, Yes };            // Yes: mirrored left to right
enum class Fill : bool { Outline, Solid };
// 0, or -1 for an invalid handle.
int drawImage(int x, int y, ImageId image, Keyed keyed);
int drawImagePart(int dx, int dy, int sx, int sy, int w, int h, ImageId image, Keyed keyed, Flip flip);
// drawBox covers x1..x2-1, y1..y2-1 (the second corner is exclusive).
void drawBox(int x1, int y1, int x2, int y2, std::uint32_t colour, Fill fill);
void drawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
// A frame of trails and blocks makes thousands of these three: while no one would
// see them (a run played only to learn its result, a ghost played ahead) each costs
// a load and a branch instead of a call.
namespace platform_detail {
extern bool drawingIdle;
void setBlendSeen(int mode, int alpha);
void drawImagePartSeen(int dx, int dy, int sx, int sy, int w, int h, ImageId image, Keyed keyed, Flip flip,
                       int& status);
void drawLineSeen(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness);
}  // namespace platform_detail
inline void setBlend(int mode, int alpha) {
    if (!platform_detail::drawingIdle) platform_detail::setBlendSeen(mode, alpha);
}
inline int drawImagePart(int dx, int dy, int sx, int sy, int w, int h, ImageId image, Keyed keyed, Flip flip) {
    int status = 0;
    if (!platform_detail::drawingIdle)
        platform_detail::drawImagePartSeen(dx, dy, sx, sy, w, h, image, keyed, flip, status);
    return status;
}
inline void drawLine(int x1, int y1, int x2, int y2, std::uint32_t colour, int thickness) {
    if (!platform_detail::drawingIdle) platform_detail::drawLineSeen(x1, y1, x2, y2, colour, thickness);
}

// --- text --------------------------------------------------------------------
constexpr int DefaultFontSize = 16;
void setFontSize(int size);
void drawText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour);
int textWidth(const char* text);  // in pixels, at the current font size
// The words of a prompt (a key's name, "choose", "quit"): drawn as drawText draws them, but kept
// apart from the texts the game itself shows, which a recorded run's frames list.
void drawPromptText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t edgeColour);
void drawTextF(int x, int y, std::uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
