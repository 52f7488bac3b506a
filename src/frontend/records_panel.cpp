/*
 * Draws the title's records panel for one frame and closes it on input once it has come to rest. A
 * single offset, title.recordsSlide, moves both rows: it shrinks to zero as the panel comes in
 * from the left. The chosen variant picks the labels and the first slots read from saveData.
 */
#include "frontend/title.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "shared/clock_face.h"
#include "shared/save_data.h"
#include "shared/scene_state.h"

namespace {

constexpr int SlideStep = 50;
constexpr int SlideStart = ScreenWidth;
constexpr int HighlightFadeStep = 5;
constexpr int TimesPerVariant = 3;

struct RecordsLabels {
    const char* mugenTitle;
    const char* timeAttackTitle;
    int rangeSlot;
    int firstTimeSlot;
};

constexpr RecordsLabels normalRecords = {"[ MUGEN ]", "[ TIME ATTACK ]", 0, 0};
// Dark records follow the normal ones in saveData: range slot 1, and time slots 3, 4 and 5.
constexpr RecordsLabels darkRecords = {"[ DARK MUGEN ]", "[ DARK TIME ATTACK ]", 1, 3};

void fadeRecordsHighlight() {
    title.highlightAlpha -= HighlightFadeStep;
    if (title.highlightAlpha < 0) title.highlightAlpha = 0;
}

void slidePanelIn() {
    title.recordsSlide -= SlideStep;
    // Stopping at exactly zero matters, since closePanelOnInput waits for that value: from 30 a
    // step would give -20.
    if (title.recordsSlide < 0) title.recordsSlide = 0;
}

void drawRowBar(int top) {
    // The bar grows from the left edge as the offset shrinks, and spans the whole screen at zero.
    drawBox(0, top, SlideStart - title.recordsSlide, top + 30, makeColor(60, 60, 60), Fill::Solid);
}

void drawRangeRow(const RecordsLabels& labels, std::uint32_t white) {
    drawRowBar(200);
    drawText(10 - title.recordsSlide, 205, labels.mugenTitle, white, 0);
    drawTextF(300 - title.recordsSlide, 205, white, "High Range : %f", saveData.bestRange[labels.rangeSlot] / 100);
}

void drawTimesRow(const RecordsLabels& labels, std::uint32_t white) {
    drawRowBar(300);
    drawText(10 - title.recordsSlide, 305, labels.timeAttackTitle, white, 0);
    for (int stage = 0; stage < TimesPerVariant; ++stage) {
        // splitClock leaves its answer in the shared clockFace, so each time is drawn before the
        // next one is split.
        splitClock(saveData.bestTimes[labels.firstTimeSlot + stage]);
        drawTextF(300 + 300 * stage - title.recordsSlide, 305, white, "Stage %d : %d:%02d:%02d", stage + 1,
                  clockFace.minutes, clockFace.seconds, clockFace.centis);
    }
}

void closePanelOnInput(const FrameInput& input) {
    // Input during the slide is ignored, so the press that opened the panel cannot close it at
    // once.
    if (!input.any || title.recordsSlide != 0) return;
    title.recordsOpen = false;
    title.menuLocked = false;
    // Puts the offset back so that the next opening slides in from the start.
    title.recordsSlide = SlideStart;
}

}  // namespace

void recordsFrame(const FrameInput& input) {
    fadeRecordsHighlight();
    slidePanelIn();
    const RecordsLabels& labels = scene.dark ? darkRecords : normalRecords;
    const std::uint32_t white = makeColor(255, 255, 255);
    drawRangeRow(labels, white);
    drawTimesRow(labels, white);
    closePanelOnInput(input);
}
