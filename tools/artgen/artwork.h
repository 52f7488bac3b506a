// Every picture the game loads, each drawn by its own routine onto a new cairo surface.
#pragma once

#include <cairo.h>

cairo_surface_t* drawRunnerSheet();
cairo_surface_t* drawLevelSheet(bool lit);
cairo_surface_t* drawTownPanel(bool lit);
cairo_surface_t* drawHintSheet();
cairo_surface_t* drawParticles();
cairo_surface_t* drawWindowIcon(int size);
// The same drawing as an SVG file of size x size units; false when it cannot be written.
bool writeScalableIcon(const char* path, int size);

cairo_surface_t* drawCreditCard();
cairo_surface_t* drawTitleBackground();
cairo_surface_t* drawTitleLogo();
cairo_surface_t* drawMenuCross();
cairo_surface_t* drawMenuLabel(const char* text, int width, int height);
cairo_surface_t* drawMenuQuestion();
cairo_surface_t* drawHighlightMugen();
cairo_surface_t* drawHighlightTime();
cairo_surface_t* drawHighlightRecords(bool rightHalf);
cairo_surface_t* drawHighlightToggle();

struct ArtFile {
    const char* path;  // relative to the output folder (data/image)
    cairo_surface_t* (*draw)();
};

constexpr int ArtFileCount = 23;
extern const ArtFile artFiles[ArtFileCount];
