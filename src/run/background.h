// The scrolling town behind a run, and the run's music.
#pragma once

#include "shared/frame_input.h"

struct BackgroundPanel {
    int x;
    int lightAlpha;  // 0..105
};

constexpr int BackgroundPanelCount = 4;
struct BackgroundState {
    BackgroundPanel panels[BackgroundPanelCount];
};

extern BackgroundState& background;

void updateBackground();
void updateRunMusic(const FrameInput& input);  // starts a loop only while the input says it is silent
