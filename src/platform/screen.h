// The game draws on a fixed 1280 x 720 screen, whatever the window shows it on.
#pragma once

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;
