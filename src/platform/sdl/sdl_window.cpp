// The window: the canvas is shown once per frame and scaled to the window
// with its aspect kept, so full-screen and resized windows show the same
// picture with black bars where the shapes differ. Without a GPU the canvas
// goes straight into the window's own pixels; with one, through a texture.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/common/canvas.h"
#include "platform/common/data_files.h"
#include "platform/common/fed_input.h"
#include "platform/common/image.h"
#include "platform/common/png_codec.h"
#include "platform/common/stoppable_clock.h"
#include "platform/platform.h"
#include "platform/sdl/display/display_loss.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/system.h"

namespace {

// The icons the game ships, in the sizes they are drawn: a file of another size is not taken.
struct WindowIcon {
    const char* path;
    int side;
};
constexpr WindowIcon WindowIcons[] = {{"data/image/icon32.png", 32}, {"data/image/icon256.png", 256}};

struct WindowState {
    bool windowed = true;
    bool wantIcon = false;
    std::string title = "prismdash";
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null when the canvas goes straight into the window surface
    SDL_Texture* backBuffer = nullptr;
    std::uint32_t* canvasInSurface = nullptr;  // the surface's pixels while the canvas draws straight into them
    bool vsync = false;
    bool preferVsync = true;  // the player may choose the timer
    bool quit = false;
    int frameMillis = 0;  // the machine's clock as the frame began
    StoppableClock gameClock;
    PauseKeyWatch pauseKey;
    bool focused = true;
    std::uint64_t seed = 1;  // the game's random seed, taken from the clocks at start-up
    int windowScale = 100;   // percent of 1280 x 720 for the window
};

WindowState state;

bool displayRunsAt60Hz() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

void applyIcon() {
    if (!state.wantIcon) return;
    for (const WindowIcon& shipped : WindowIcons) {
        const std::string path = dataFilePath(shipped.path);
        int width = 0, height = 0;
        if (!readPngSize(path.c_str(), width, height)) continue;
        if (width != shipped.side || height != shipped.side) {
            const std::string why = std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels, where the game's icon is " + std::to_string(shipped.side) + " x " +
                                    std::to_string(shipped.side);
            sayCannotLoad("image", path.c_str(), why.c_str());
            continue;
        }
        Image icon;
        if (!decodePngFile(path.c_str(), icon)) continue;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            SDL_SetWindowIcon(state.window, surface);
            SDL_FreeSurface(surface);
        }
        return;
    }
}

// Without a GPU, OpenGL would run on a CPU rasteriser that costs more memory
// (its compiler alone is some 50 MB) and time than SDL's own software
// renderer. An explicit SDL_RENDER_DRIVER still wins.
bool machineHasGpu() {
    if (SDL_getenv("SDL_RENDER_DRIVER") != nullptr) return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// SDL falls back to an invisible window when there is no display; a game
// nobody can see should say so instead, unless that driver was asked for.
bool showsOnAScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const bool invisible = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    if (!invisible || SDL_getenv("SDL_VIDEODRIVER") != nullptr) return true;
    SDL_SetError("no display to show it on (is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
}

SDL_Renderer* createRenderer() {
    const Uint32 vsyncFlag = state.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = nullptr;
    if (machineHasGpu()) renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) state.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer;
}

// A software renderer would copy the canvas three times a frame (texture,
// clear, copy); the window surface takes it in one.
bool openPresenter() {
    state.vsync = state.preferVsync && displayRunsAt60Hz();
    if (!machineHasGpu()) {
        state.vsync = false;
        return SDL_GetWindowSurface(state.window) != nullptr;
    }
    state.renderer = createRenderer();
    if (state.renderer == nullptr) return false;
    SDL_RenderSetLogicalSize(state.renderer, ScreenWidth, ScreenHeight);
    state.backBuffer = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         ScreenWidth, ScreenHeight);
    if (state.backBuffer == nullptr) return false;
    SDL_SetTextureBlendMode(state.backBuffer, SDL_BLENDMODE_NONE);
    return true;
}

bool openWindow() {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!machineHasGpu()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Both programs' windows carry the class the desktop entry names (StartupWMClass),
    // so that docks pair them with it; a class the player set is left alone.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "prismdash", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "prismdash", 0);
    sdlplatform::chooseDisplaySystem();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    if (!showsOnAScreen()) return false;
    state.window = SDL_CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    ScreenWidth * state.windowScale / 100, ScreenHeight * state.windowScale / 100,
                                    sdlplatform::windowFlags(state.windowed));
    if (state.window == nullptr) return false;
    sdlplatform::watchForDisplayLoss(state.window);
    SDL_SetWindowMinimumSize(state.window, ScreenWidth / 4, ScreenHeight / 4);
    if (!state.windowed) sdlplatform::coverScreenWithoutWindowManager(state.window);
    if (!openPresenter()) return false;
    if (!state.windowed) SDL_ShowCursor(SDL_DISABLE);
    applyIcon();
    return true;
}

// The canvas takes its pixels back before the surface they are in can go.
void canvasLeavesSurface() {
    if (state.canvasInSurface == nullptr) return;
    canvasDrawInto(nullptr);
    state.canvasInSurface = nullptr;
}

void noteWindowEvent(Uint8 what) {
    if (what == SDL_WINDOWEVENT_SIZE_CHANGED) canvasLeavesSurface();
    // A hidden window (a page in a background tab) is as away as one without focus.
    if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_HIDDEN) state.focused = false;
    if (what == SDL_WINDOWEVENT_FOCUS_GAINED) state.focused = true;
}

void closeWindow() {
    canvasLeavesSurface();
    if (state.backBuffer != nullptr) SDL_DestroyTexture(state.backBuffer);
    if (state.renderer != nullptr) SDL_DestroyRenderer(state.renderer);
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state.backBuffer = nullptr;
    state.renderer = nullptr;
    state.window = nullptr;
}

bool sameLayoutAsCanvas(const SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// The largest rectangle of the canvas's shape centred in the surface.
SDL_Rect letterbox(const SDL_Surface* surface) {
    SDL_Rect rect{0, 0, surface->w, surface->h};
    if (static_cast<long long>(surface->w) * ScreenHeight > static_cast<long long>(surface->h) * ScreenWidth) {
        rect.w = static_cast<int>(static_cast<long long>(surface->h) * ScreenWidth / ScreenHeight);
    } else {
        rect.h = static_cast<int>(static_cast<long long>(surface->w) * ScreenHeight / ScreenWidth);
    }
    rect.x = (surface->w - rect.w) / 2;
    rect.y = (surface->h - rect.h) / 2;
    return rect;
}

// A surface shaped like the canvas becomes the canvas: the frame is drawn where it is shown.
void drawCanvasInSurface(SDL_Surface* surface) {
    auto* memory = static_cast<std::uint32_t*>(surface->pixels);
    if (state.canvasInSurface != memory) {
        canvasLeavesSurface();
        canvasDrawInto(memory);
        state.canvasInSurface = memory;
    }
    canvasPixels();  // settles what the canvas still owes the frame
}

void scaleCanvasInto(SDL_Surface* surface) {
    canvasLeavesSurface();
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(canvasPixels(), ScreenWidth, ScreenHeight, 32,
                                                             ScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) return;
    SDL_Rect target = letterbox(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        SDL_SoftStretchLinear(canvas, nullptr, surface, &target) != 0) {
        SDL_BlitScaled(canvas, nullptr, surface, &target);
    }
    SDL_FreeSurface(canvas);
}

bool shapedLikeCanvas(const SDL_Surface* surface) {
    return surface->w == ScreenWidth && surface->h == ScreenHeight && sameLayoutAsCanvas(surface) &&
           surface->pitch == ScreenWidth * 4 && !SDL_MUSTLOCK(surface);
}

// Asked for again every frame: a resize replaces the surface, and asking is
// what frees the old one, so the canvas leaves it first when the size moved.
void showCanvasOnSurface() {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(state.window, &width, &height);
    if (width != ScreenWidth || height != ScreenHeight) canvasLeavesSurface();
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    if (surface == nullptr) {
        canvasLeavesSurface();
        return;
    }
    if (shapedLikeCanvas(surface)) {
        drawCanvasInSurface(surface);
    } else {
        scaleCanvasInto(surface);
    }
}

void showCanvasThroughRenderer() {
    SDL_UpdateTexture(state.backBuffer, nullptr, canvasPixels(), ScreenWidth * 4);
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.backBuffer, nullptr, nullptr);
}

void showCanvas() {
    if (state.renderer != nullptr) {
        showCanvasThroughRenderer();
    } else {
        showCanvasOnSurface();
    }
}

bool asksToSwitchFullScreen(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0);
}

// The desktop's own mode, so that a monitor never switches modes under the player.
void switchFullScreen() {
    if (state.window == nullptr) return;
    const bool full = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    canvasLeavesSurface();
    if (full) {
        SDL_SetWindowResizable(state.window, SDL_TRUE);
        SDL_SetWindowSize(state.window, ScreenWidth * state.windowScale / 100, ScreenHeight * state.windowScale / 100);
    } else {
        sdlplatform::coverScreenWithoutWindowManager(state.window);
    }
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

namespace sdlplatform {

SDL_Window* window() { return state.window; }

bool readBackBuffer(std::uint32_t* pixels) {
    if (state.window == nullptr) return false;
    if (state.renderer == nullptr) {
        SDL_Surface* surface = SDL_GetWindowSurface(state.window);
        if (surface == nullptr || surface->w != ScreenWidth || surface->h != ScreenHeight) return false;
        showCanvas();
        return SDL_ConvertPixels(ScreenWidth, ScreenHeight, surface->format->format, surface->pixels, surface->pitch,
                                 SDL_PIXELFORMAT_ARGB8888, pixels, ScreenWidth * 4) == 0;
    }
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(state.renderer, &width, &height) != 0) return false;
    if (width != ScreenWidth || height != ScreenHeight) return false;
    showCanvas();
    return SDL_RenderReadPixels(state.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, ScreenWidth * 4) == 0;
}

}  // namespace sdlplatform

void setWindowed(int flag) { state.windowed = flag != 0; }
bool setGraphicsMode(int width, int height) { return width == ScreenWidth && height == ScreenHeight; }
void setWindowIcon(int resourceId) { state.wantIcon = resourceId == WindowIconId; }
void setWindowTitle(const char* text) {
    state.title = text != nullptr ? text : "";
    if (state.window != nullptr) SDL_SetWindowTitle(state.window, state.title.c_str());
}
// Taken at once when the window is open: the renderer can follow the display or stop following it.
void setPacing(bool vsync) {
    state.preferVsync = vsync;
    if (state.renderer == nullptr) return;
    const bool wanted = vsync && displayRunsAt60Hz();
    if (SDL_RenderSetVSync(state.renderer, wanted ? 1 : 0) == 0) state.vsync = wanted;
}

void setFullScreen(bool full) {
    if (state.window == nullptr) {
        state.windowed = !full;
        return;
    }
    if (isFullScreen() != full) switchFullScreen();
}

bool isFullScreen() {
    if (state.window == nullptr) return !state.windowed;
    return (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A window keeps the game's shape; full screen keeps the size for when the window comes back.
void setWindowScale(int scalePercent) {
    state.windowScale = scalePercent;
    if (state.window == nullptr || isFullScreen()) return;
    SDL_SetWindowSize(state.window, ScreenWidth * scalePercent / 100, ScreenHeight * scalePercent / 100);
    canvasLeavesSurface();
}

int startPlatform() {
    SDL_SetMainReady();
    // SDL turns SIGINT and SIGTERM into a quit event; a hang-up ends the game
    // the same way, through a normal shutdown.
    watchForHangUp();
    if (!openWindow()) {
        std::fprintf(stderr, "prismdash: cannot open the game window: %s\n",
                     sdlplatform::whyNoWindow(SDL_GetError()).c_str());
        closeWindow();
        SDL_Quit();
        return -1;
    }
    state.seed = static_cast<std::uint64_t>(SDL_GetPerformanceCounter()) ^
                 (static_cast<std::uint64_t>(std::time(nullptr)) << 20);
    canvasSetBlend(BlendNone, 0);
    canvasClear();
    sdlplatform::startInput();
    sdlplatform::startAudio();
    state.quit = false;
    sdlplatform::restartFramePacing();
    state.frameMillis = static_cast<int>(SDL_GetTicks64());
    return 0;
}

void stopPlatform() {
    sdlplatform::stopAudio();
    sdlplatform::stopInput();
    clearImages();
    // Taking a window down talks to the display; with the display gone that
    // can block or end the process, and the process is ending anyway.
    if (sdlplatform::displayLost()) return;
    closeWindow();
    SDL_Quit();
}

int setDrawTarget(int target) { return (target == BackBuffer && state.window != nullptr) ? 0 : -1; }

int clearScreen() {
    canvasClear();
    return 0;
}

int presentFrame() {
    if (state.window == nullptr) return -1;
    showCanvas();
    if (!state.vsync) sdlplatform::waitForFrameSlot();
    if (state.renderer != nullptr) {
        SDL_RenderPresent(state.renderer);
    } else {
        SDL_UpdateWindowSurface(state.window);
    }
    if (state.vsync) sdlplatform::waitForFrameSlot();
    sdlplatform::commitSoundStarts();
    state.frameMillis = static_cast<int>(SDL_GetTicks64());
    return 0;
}

int processMessages() {
    sdlplatform::forgetTaps();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) state.quit = true;
        if (event.type == SDL_WINDOWEVENT) noteWindowEvent(event.window.event);
        if (asksToSwitchFullScreen(event)) switchFullScreen();
        sdlplatform::handleInputEvent(event);
    }
    if (hungUp() || sdlplatform::displayLost()) state.quit = true;
    return state.quit ? -1 : 0;
}

// One reading per frame: every part of a frame sees the same time, so a
// recorded run needs one clock value per frame to play again exactly.
int nowMillis() { return fedinput::active() ? fedinput::millis() : state.gameClock.read(state.frameMillis); }

int pauseRequested() { return pauseAsk(state.pauseKey.pressed(sdlplatform::pauseKeyDown()), state.focused); }

void setPaused(bool paused) {
    const int now = static_cast<int>(SDL_GetTicks64());
    if (paused) {
        state.gameClock.stop(now);
    } else {
        state.gameClock.start(now);
    }
    sdlplatform::holdAudio(paused);
}
std::uint64_t randomSeed() { return state.seed; }
