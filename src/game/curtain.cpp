/*
 * Moves the curtain one step per call and draws it as coloured bars that meet over the screen.
 * Closing and opening share curtain.pos and curtain.alpha, and curtain.opening hands over between
 * them: closeCurtain sets it once shut, and openCurtain, which the dispatcher calls while it is
 * set, clears it at position 0. Both leave blending off.
 */
#include "game/scene.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

constexpr int CurtainClosed = 600;
constexpr int CurtainStep = 20;
constexpr int AlphaStep = 10;
constexpr int LoadingTextFrom = 500;

struct Bar {
    int xFrom;
    int xTo;
    int r, g, b;
};

// The upper bars hang from above, the lower bars rise from below the screen.
constexpr Bar UpperBars[] = {
    {0, 182, 150, 150, 150},  {182, 364, 250, 250, 50}, {364, 546, 150, 150, 250}, {546, 728, 50, 250, 50},
    {728, 910, 250, 50, 190}, {910, 1092, 250, 30, 30}, {1092, 2372, 30, 30, 255},
};
constexpr Bar LowerBars[] = {
    {0, 256, 10, 30, 105},   {256, 512, 200, 200, 200},       {512, 768, 140, 0, 150},
    {768, 1024, 20, 20, 20}, {1024, ScreenWidth, 40, 40, 40},
};

// The two phases differ only in the rows of their bars.
struct CurtainRows {
    int upperBottom;  // P minus this
    int lowerTop;     // this minus P
    int progressTop;
    int progressExtra;  // the progress bar reaches 2P plus this
};
constexpr CurtainRows ClosingRows = {10, 1160, 560, 120};
constexpr CurtainRows OpeningRows = {50, 1200, 550, 80};

void drawBars(const CurtainRows& rows) {
    const int p = curtain.pos;
    for (const Bar& bar : UpperBars) {
        // At position 600 the closing rows put the upper bars at 0 to 590 and the lower ones at
        // 560 to 720, so they overlap and leave no gap.
        drawBox(bar.xFrom, p - 600, bar.xTo, p - rows.upperBottom, makeColor(bar.r, bar.g, bar.b), Fill::Solid);
    }
    for (const Bar& bar : LowerBars) {
        drawBox(bar.xFrom, rows.lowerTop - p, bar.xTo, 1320 - p, makeColor(bar.r, bar.g, bar.b), Fill::Solid);
    }
    drawBox(0, rows.progressTop, 2 * p + rows.progressExtra, 600, makeColor(50, 50, 50), Fill::Solid);
}

}  // namespace

bool closeCurtain() {
    curtain.pos += CurtainStep;
    if (curtain.pos > CurtainClosed) curtain.pos = CurtainClosed;
    curtain.alpha += AlphaStep;
    // Counted from 0, 250 is the first step above 240, so the curtain is opaque in the 25th frame
    // and shut in the 30th.
    if (curtain.alpha > 240) curtain.alpha = 255;
    setBlend(BlendAlpha, curtain.alpha);
    drawBars(ClosingRows);
    if (curtain.pos >= LoadingTextFrom) drawText(1100, 570, "Now Loading ...", makeColor(255, 255, 255), 0);
    setBlend(BlendNone, 0);
    if (curtain.pos < CurtainClosed) return false;
    curtain.opening = true;
    return true;
}

bool openCurtain() {
    curtain.pos -= CurtainStep;
    if (curtain.pos < 0) curtain.pos = 0;
    curtain.alpha -= AlphaStep;
    // Starting at 255, the 26th step would give -5; the last frames draw the bars at 0 while the
    // position finishes.
    if (curtain.alpha < 0) curtain.alpha = 0;
    setBlend(BlendAlpha, curtain.alpha);
    drawBars(OpeningRows);
    setBlend(BlendNone, 0);
    if (curtain.pos != 0) return false;
    curtain.opening = false;
    return true;
}
