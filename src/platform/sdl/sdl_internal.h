// What the files of the SDL platform share among themselves.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdlplatform {

// Window and frame (sdl_window.cpp).
SDL_Window* window();
// Reads what the window shows of the back buffer, ScreenWidth x ScreenHeight 0xAARRGGBB; for tests.
bool readBackBuffer(std::uint32_t* pixels);

// Where the window lives, chosen at link time: a desktop (sdl/desktop/) or a
// web page (web/), which differ in the window's flags and in who paces the frames.
Uint32 windowFlags(bool windowed);
void restartFramePacing();
void waitForFrameSlot();  // returns when the next frame may be shown

// Input (sdl_input.cpp).
void startInput();
void stopInput();
void handleInputEvent(const SDL_Event& event);
void forgetTaps();    // before the events between two frames are heard
bool pauseKeyDown();  // P, or Start on the pad

// Sound (sdl_audio.cpp).
void startAudio();
void stopAudio();
bool audioDeviceOpen();
void commitSoundStarts();
void holdAudio(bool hold);
void toggleMute();  // M: silence everything, or bring it back  // music and effects stand still where they are   //
                    // sounds started in one frame begin on the same sample

}  // namespace sdlplatform
