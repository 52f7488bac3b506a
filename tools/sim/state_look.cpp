#include "run/background.h"
#include "run/light_effects.h"
#include "run/run_state.h"
#include "state_sections.h"

void writeBackgroundState(JsonLine& line) {
    line.beginArray("backgroundPanels");
    for (const BackgroundPanel& panel : backgroundPanels) {
        line.beginObject();
        line.field("x", panel.x);
        line.field("lightAlpha", panel.lightAlpha);
        line.endObject();
    }
    line.endArray();
}

void writeRunMusicState(JsonLine& line) { line.field("lightTrackVolume", lightTrackVolume); }

void writeClockState(JsonLine& line) {
    line.beginObject("clock");
    line.field("elapsedCentis", elapsedCentis);
    line.field("minutes", clockMinutes);
    line.field("seconds", clockSeconds);
    line.field("centis", clockCentis);
    line.endObject();
}

namespace {

int activeCount(const auto& pool) {
    int count = 0;
    for (const auto& record : pool) count += record.active != 0 ? 1 : 0;
    return count;
}

}  // namespace

void writeLightEffectsState(JsonLine& line) {
    line.field("sparks", activeCount(sparks));
    line.field("streaks", activeCount(streaks));
    line.field("streakTrails", activeCount(streakTrails));
    line.field("streakTimer", streakTimer);
}
