// The MapGrid's cells become blocks once per run frame.
#include "level/map_grid.h"
#include "level/level_state.h"

#include "level/block.h"
#include "shared/scene_state.h"

namespace {

// A slope cell is four 16 px slices stepping 8 px per slice.
void spawnSlopeUp(int x, int y) {
    spawnBlock(KindSlopeUp, x - 32, y + 24);
    spawnBlock(KindSlopeUp, x - 16, y + 16);
    spawnBlock(KindSlopeUp, x, y + 8);
    spawnBlock(KindSlopeUp, x + 16, y);
}

void spawnSlopeDown(int x, int y) {
    spawnBlock(KindSlopeDown, x - 16, y + 8);
    spawnBlock(KindSlopeDown, x, y + 16);
    spawnBlock(KindSlopeDown, x + 16, y + 24);
    spawnBlock(KindSlopeDown, x + 32, y + 32);
}

// A wall cell stands two blocks tall, straddling the cell.
void spawnWall(int kind, int x, int y) {
    spawnBlock(kind, x, y - 16);
    spawnBlock(kind, x, y + 16);
}

bool isWall(int code) { return code >= KindWallLight && code <= KindWallBlue; }
bool isLift(int code) { return code == KindLiftDown || code == KindLiftUp; }
bool isItem(int code) { return code >= KindItemRed && code <= KindItemLight; }

bool isSingleBlock(int code) {
    switch (code) {
        case KindGround:
        case KindRamRed:
        case KindRamGreen:
        case KindRamBlue:
        case KindGoalFloor:
        case KindGroundStart:
        case KindGroundEnd:
        case KindSceneryA:
        case KindSceneryB:
        case KindSceneryC:
        case KindSceneryD:
        case KindSceneryE:
            return true;
        default:
            return false;
    }
}

// Returns false for a code the level does not know; such a cell is left alone.
bool spawnCell(int code, int x, int y) {
    if (code == KindSlopeUp) {
        spawnSlopeUp(x, y);
    } else if (code == KindSlopeDown) {
        spawnSlopeDown(x, y);
    } else if (isWall(code)) {
        spawnWall(code, x, y);
    } else if (isLift(code)) {
        spawnBlock(code, x, y - 16);
    } else if (isItem(code)) {
        if (!scene.dark) spawnBlock(code, x, y);  // the dark town has no items
    } else if (isSingleBlock(code)) {
        spawnBlock(code, x, y);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void spawnMapCells() {
    for (int r = 0; r < MapRows; ++r) {
        for (int c = 0; c < MapColumns; ++c) {
            std::int32_t& cell = level.grid[r][c];
            if (cell != KindEmpty && spawnCell(cell, c * MapCellSize, r * MapCellSize)) cell = KindEmpty;
        }
    }
}
