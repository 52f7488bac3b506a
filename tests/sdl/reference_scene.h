// One frame drawn only through platform.h, so that the window and the
// headless platform can be compared on the same calls.
#pragma once

#include <string>

// Writes the scene's pictures into directory and draws the frame.
void drawReferenceScene(const std::string& directory);
