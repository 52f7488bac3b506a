// The scrolling town behind a run.
#pragma once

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
