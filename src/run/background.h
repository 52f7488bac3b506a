// The scrolling town behind a run, and the run's music.
#pragma once

struct BackgroundPanel {
    int x;
    int lightAlpha;   // 0..105
};

constexpr int BackgroundPanelCount = 4;
extern BackgroundPanel backgroundPanels[BackgroundPanelCount];

void updateBackground();
void updateRunMusic();
