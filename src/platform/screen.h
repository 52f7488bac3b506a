// The game draws on a fixed 1280 x 720 screen, whatever the window shows it on.
// The one place its size is written; the canvas, both platforms and the game read it here.
#pragma once

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;
