// The MapGrid's cells become blocks once per run frame.
#include "level/map_grid.h"
#include "level/level_state.h"

#include "level/block.h"
#include "shared/scene_state.h"

namespace {

// A slope cell is four 16 px slices stepping 8 px per slice.
void spawnSlopeUp(int x, int y) {
    spawnBlock(BlockKind::SlopeUp, x - 32, y + 24);
    spawnBlock(BlockKind::SlopeUp, x - 16, y + 16);
    spawnBlock(BlockKind::SlopeUp, x, y + 8);
    spawnBlock(BlockKind::SlopeUp, x + 16, y);
}

void spawnSlopeDown(int x, int y) {
    spawnBlock(BlockKind::SlopeDown, x - 16, y + 8);
    spawnBlock(BlockKind::SlopeDown, x, y + 16);
    spawnBlock(BlockKind::SlopeDown, x + 16, y + 24);
    spawnBlock(BlockKind::SlopeDown, x + 32, y + 32);
}

// A wall cell stands two blocks tall, straddling the cell.
void spawnWall(BlockKind kind, int x, int y) {
    spawnBlock(kind, x, y - 16);
    spawnBlock(kind, x, y + 16);
}

bool isWall(BlockKind code) { return code >= BlockKind::WallLight && code <= BlockKind::WallBlue; }
bool isLift(BlockKind code) { return code == BlockKind::LiftDown || code == BlockKind::LiftUp; }
bool isItem(BlockKind code) { return code >= BlockKind::ItemRed && code <= BlockKind::ItemLight; }

bool isSingleBlock(BlockKind code) {
    switch (code) {
        case BlockKind::Ground:
        case BlockKind::RamRed:
        case BlockKind::RamGreen:
        case BlockKind::RamBlue:
        case BlockKind::GoalFloor:
        case BlockKind::GroundStart:
        case BlockKind::GroundEnd:
        case BlockKind::SceneryA:
        case BlockKind::SceneryB:
        case BlockKind::SceneryC:
        case BlockKind::SceneryD:
        case BlockKind::SceneryE:
            return true;
        default:
            return false;
    }
}

// Returns false for a code the level does not know; such a cell is left alone.
bool spawnCell(BlockKind code, int x, int y) {
    if (code == BlockKind::SlopeUp) {
        spawnSlopeUp(x, y);
    } else if (code == BlockKind::SlopeDown) {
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

// Nearly every frame the grid is empty (each cell became blocks the frame it
// was written): a row is looked at cell by cell only when it holds one.
static_assert(static_cast<int>(BlockKind::Empty) == 0, "an empty row's cells OR to nothing");
bool rowHoldsCells(const BlockKind (&row)[MapColumns]) {
    std::uint32_t any = 0;
    for (const BlockKind cell : row) any |= static_cast<std::uint32_t>(cell);
    return any != 0;
}

}  // namespace

void spawnMapCells() {
    for (int r = 0; r < MapRows; ++r) {
        if (!rowHoldsCells(level.grid[r])) continue;
        for (int c = 0; c < MapColumns; ++c) {
            BlockKind& cell = level.grid[r][c];
            if (cell != BlockKind::Empty && spawnCell(cell, c * MapCellSize, r * MapCellSize)) cell = BlockKind::Empty;
        }
    }
}
