// What the files of the SDL platform share among themselves.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdlplatform {

// Window and frame (sdl_window.cpp).
SDL_Window* window();
// Reads what the window shows of the back buffer, 1280 x 720 0xAARRGGBB; for tests.
bool readBackBuffer(std::uint32_t* pixels);

// Input (sdl_input.cpp).
void startInput();
void stopInput();
void handleInputEvent(const SDL_Event& event);

// Sound (sdl_audio.cpp).
void startAudio();
void stopAudio();
bool audioDeviceOpen();
void commitSoundStarts();   // sounds started in one frame begin on the same sample

}  // namespace sdlplatform
