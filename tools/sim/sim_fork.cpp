/*
 * Forks a run by restoring a snapshot and playing the given inputs from there, and writes state
 * lines that two passes can be compared by.
 */
#include "sim_fork.h"

#include "sim_session.h"
#include "state_sections.h"

GameState playFromSnapshot(const SimOptions& options, const GameState& snapshot, int after,
                           std::span<const ScriptedInput> inputs) {
    restoreGame(snapshot);
    // With after = 100, three inputs play frames 101 to 103, unless a frame ends the run sooner.
    int frame = after;
    for (const ScriptedInput& input : inputs) {
        if (!playSimFrame(options, ++frame, input)) break;
    }
    GameState now;
    snapshotGame(now);
    return now;
}

std::string gameStateLine(int frame) {
    JsonLine line;
    line.clear();
    line.beginObject();
    line.field("frame", frame);
    for (int i = 0; i < stateSectionCount; ++i) {
        if (stateSections[i] != writeSoundsState) stateSections[i](line);
    }
    line.endObject();
    return line.text();
}
