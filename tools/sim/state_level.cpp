/*
 * Copies the level's and the hint's globals into the state line without changing them; the blocks
 * are reduced to a count.
 */
#include "level/block.h"
#include "level/chunk.h"
#include "level/level_state.h"
#include "run/hud.h"
#include "state_sections.h"

void writeBlockCountState(JsonLine& line) {
    int active = 0;
    // Inactive slots stay in the array, so its size says nothing about how many blocks are in
    // play.
    for (const Block& block : level.blocks) active += block.active ? 1 : 0;
    line.field("blocks", active);
}

void writeChunkState(JsonLine& line) {
    line.beginObject("chunk");
    line.field("mark", level.chunk.mark);
    line.field("row", level.chunk.row);
    line.field("variant", level.chunk.variant);
    line.endObject();
    line.field("currentPattern", level.currentPattern);
}

void writeHintState(JsonLine& line) {
    line.beginObject("hint");
    line.field("upperFrame", hint.upperFrame);
    line.field("lowerFrame", hint.lowerFrame);
    line.field("slide", hint.slide);
    line.field("timer", hint.timer);
    line.endObject();
}
