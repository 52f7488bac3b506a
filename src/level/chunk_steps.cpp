// The steps every chunk body is made of.
#include "level/block.h"
#include "level/chunk.h"
#include "level/chunk_recipe.h"
#include "level/level_random.h"
#include "level/level_state.h"
#include "level/map_grid.h"

namespace {

// A chunk's column 0 is the first column right of the screen.
constexpr int ChunkFirstColumn = 40;
// A ram's wall of the same colour is ten codes down.
constexpr int RamToWall = codeOf(BlockKind::WallRed) - codeOf(BlockKind::RamRed);

bool inWindow(int j, int from, int to) { return j >= from && j <= to; }

BlockKind resolveCode(BlockKind code) {
    if (code == CellVariant) return kindOfCode(level.chunk.variant);
    if (code == CellVariantWall) return kindAfter(kindOfCode(level.chunk.variant), RamToWall);
    if (code == CellRandomItem) return kindAfter(BlockKind::ItemRed, levelRandomUpTo(3));
    return code;
}

void writeCellRun(int j, const CellRun& run) {
    if (!inWindow(j, run.from, run.to) || j % run.every != run.remainder) return;
    writeChunkCell(run.row, j + run.shift, resolveCode(run.code));
}

}  // namespace

void writeChunkCell(int row, int column, BlockKind code) {
    const int r = row + level.chunk.row;
    const int c = ChunkFirstColumn + column;
    if (r < 0 || r >= MapRows || c < 0 || c >= MapColumns) return;
    level.grid[r][c] = code;
}

BlockKind drawScenery() { return kindAfter(BlockKind::SceneryA, -levelRandomUpTo(3)); }

void sceneryTry(ChunkBody& body, int j, const SceneryTry& scenery) {
    // The draw is made for every column, whether or not a picture may go there.
    const bool chosen = levelRandomUpTo(1) == 0;
    if (!chosen || j <= body.last + 7 || !inWindow(j, scenery.from, scenery.to)) return;
    body.last = j;
    writeChunkCell(scenery.row, j + 5, scenery.kind != AnyScenery ? scenery.kind : drawScenery());
}

void itemTry(ChunkBody& body, int j, const ItemTry& item) {
    const bool chosen = levelRandomUpTo(10) == 0;
    if (!chosen || body.items >= 3 || !inWindow(j, item.from, item.to)) return;
    writeChunkCell(item.row, j, kindAfter(BlockKind::ItemRed, levelRandomUpTo(3)));
    body.items += 1;
}

void runChunkBody(const ChunkRecipe& recipe) {
    ChunkBody body{0, 0};
    for (int j = 0; j <= recipe.lastColumn; ++j) {
        if (recipe.draws != nullptr) {
            recipe.draws(body, j);
        } else {
            for (const SceneryTry& scenery : recipe.sceneries) sceneryTry(body, j, scenery);
        }
        for (const ItemTry& item : recipe.items) itemTry(body, j, item);
        for (const CellRun& run : recipe.cells) writeCellRun(j, run);
    }
}
