#include "level/block.h"
#include "level/chunk.h"
#include "run/hud.h"
#include "state_sections.h"

void writeBlockCountState(JsonLine& line) {
    int active = 0;
    for (const Block& block : blocks) active += block.active != 0 ? 1 : 0;
    line.field("blocks", active);
}

void writeChunkState(JsonLine& line) {
    line.beginObject("chunk");
    line.field("mark", chunkSlot.mark);
    line.field("row", chunkSlot.row);
    line.field("variant", chunkSlot.variant);
    line.endObject();
    line.field("currentPattern", currentPattern);
}

void writeHintState(JsonLine& line) {
    line.beginObject("hint");
    line.field("upperFrame", hintUpperFrame);
    line.field("lowerFrame", hintLowerFrame);
    line.field("slide", hintSlide);
    line.field("timer", hintTimer);
    line.endObject();
}
