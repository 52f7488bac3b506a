/*
 * Builds one state line by calling a table of section writers in order, all between the braces of
 * a single object.
 */
#include "state_sections.h"

// The header's extern declaration gives this const array external linkage; without it the table
// would be local here.
const StateSection stateSections[] = {
    writeSceneState,      writeCurtainState,    writeKeyState,   writeSaveDataState,
    writeTitleState,      writeBlockCountState, writeChunkState, writeHintState,
    writeBackgroundState, writeRunMusicState,   writeClockState, writeLightEffectsState,
    writeRunState,        writeRunnerState,     writeTextsState, writeSoundsState,
};
const int stateSectionCount = static_cast<int>(sizeof stateSections / sizeof stateSections[0]);

void writeStateLine(JsonLine& line, int frame) {
    line.clear();
    line.beginObject();
    line.field("frame", frame);
    for (int i = 0; i < stateSectionCount; ++i) stateSections[i](line);
    line.endObject();
}
