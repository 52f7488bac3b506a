// How a chunk pattern is written down: a header (mark, row and variant draws,
// hint values) and a body run column by column: the column's random tries,
// then its cells. Private to the level.
#pragma once

#include <span>

#include "level/block.h"

// Stand-ins for a cell's code that are only known while the chunk is written.
constexpr BlockKind CellVariant = kindOfCode(1000);      // the chunk's wall or ram code
constexpr BlockKind CellVariantWall = kindOfCode(1001);  // the wall of the rams' colour
constexpr BlockKind CellRandomItem = kindOfCode(1002);   // one of the four items, drawn when written

constexpr int AnyColumn = 1 << 20;  // an open end of a column window

constexpr BlockKind NoVariant = BlockKind::Empty;
constexpr BlockKind AnyScenery = BlockKind::Empty;

// The upper hint frame shows the chunk's own obstacle colour.
constexpr int HintVariant = -1;
constexpr int HintRamColour = -2;

struct ChunkHeader {
    float markOffset;
    int rowSign;  // the row shift is rowSign * randomUpTo(rowRange)
    int rowRange;
    BlockKind variantBase;  // NoVariant: the chunk draws none
    int variantRange;
    int hintUpper;  // a frame, HintVariant or HintRamColour
    int hintLower;
};

// The cell (row, j + shift) gets code on every column j of from..to with j % every == remainder.
struct CellRun {
    int from, to;
    int every, remainder;
    int shift;
    int row;
    BlockKind code;
};

constexpr CellRun cells(int from, int to, int row, BlockKind code) { return {from, to, 1, 0, 0, row, code}; }
constexpr CellRun cellAt(int j, int row, BlockKind code) { return {j, j, 1, 0, 0, row, code}; }
constexpr CellRun everyNth(int every, int remainder, int from, int to, int row, BlockKind code, int shift = 0) {
    return {from, to, every, remainder, shift, row, code};
}

// A backdrop picture tried for every column; kind AnyScenery draws one of the four pictures.
struct SceneryTry {
    int from, to;
    int row;
    BlockKind kind;
};

struct ItemTry {
    int from, to;
    int row;
};

// The recipe's counters while its body runs.
struct ChunkBody {
    int last;  // column of the latest scenery picture
    int items;
};

using ColumnDraws = void (*)(ChunkBody& body, int j);

struct ChunkRecipe {
    int pattern;
    ChunkHeader header;
    int lastColumn;
    ColumnDraws draws;  // replaces the scenery tries where a pattern draws its own way
    std::span<const SceneryTry> sceneries;
    std::span<const ItemTry> items;
    std::span<const CellRun> cells;
};

// Shared steps of the bodies.
void writeChunkCell(int row, int column, BlockKind code);
BlockKind drawScenery();
void sceneryTry(ChunkBody& body, int j, const SceneryTry& scenery);
void itemTry(ChunkBody& body, int j, const ItemTry& item);
void runChunkBody(const ChunkRecipe& recipe);

// The patterns, in two halves.
std::span<const ChunkRecipe> earlyRecipes();  // 0 to 11
std::span<const ChunkRecipe> lateRecipes();   // 12 to 22 and the goal
