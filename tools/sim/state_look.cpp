/*
 * Writes what surrounds the runner on screen, along with the music and the clock, from globals
 * that a frame has already updated. Effect pools are given as counts of their active records,
 * which keeps the line short.
 */
#include "run/background.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "state_sections.h"

void writeBackgroundState(JsonLine& line) {
    line.beginArray("backgroundPanels");
    for (const BackgroundPanel& panel : background.panels) {
        line.beginObject();
        line.field("x", panel.x);
        line.field("lightAlpha", panel.lightAlpha);
        line.endObject();
    }
    line.endArray();
}

void writeRunMusicState(JsonLine& line) { line.field("lightTrackVolume", run.lightTrackVolume); }

void writeClockState(JsonLine& line) {
    // The elapsed time comes from run and the split digits from clockFace, so a line shows both
    // and a disagreement between them can be seen.
    line.beginObject("clock");
    line.field("elapsedCentis", run.elapsedCentis);
    line.field("minutes", clockFace.minutes);
    line.field("seconds", clockFace.seconds);
    line.field("centis", clockFace.centis);
    line.endObject();
}

namespace {

// Works for any range whose records have an active member.
int activeCount(const auto& pool) {
    int count = 0;
    for (const auto& record : pool) count += record.active ? 1 : 0;
    return count;
}

}  // namespace

void writeLightEffectsState(JsonLine& line) {
    line.field("sparks", activeCount(effects.sparks));
    line.field("streaks", activeCount(effects.streaks));
    line.field("streakTrails", activeCount(effects.streakTrails));
    line.field("streakTimer", effects.streakTimer);
}
