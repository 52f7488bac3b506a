// Chunk patterns 0 to 11: flat runs, slopes, lifts and wall obstacles.
#include "level/block.h"
#include "level/chunk_recipe.h"
#include "level/level_random.h"

// clang-format off

namespace {

constexpr BlockKind V = CellVariant;
constexpr ChunkHeader wallHeader(float markOffset) { return {markOffset, 1, 2, BlockKind::WallLight, 4, HintVariant, 1}; }
constexpr SceneryTry tallPictureBefore(int lastColumn) { return {0, lastColumn, 14, BlockKind::SceneryD}; }

// 0: flat run with items.
constexpr SceneryTry flatScenery[] = {{0, 96, 14, AnyScenery}};
constexpr ItemTry flatItems[] = {{0, AnyColumn, 14}};
constexpr CellRun flatCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};

// 1: a dip and a climb to a high stretch with items. Its pictures have two
// fixed places besides the usual window, each decided by a draw of its own.
void dipScenery(ChunkBody& body, int j) {
    const bool chosen = levelRandomUpTo(1) == 0;
    if (chosen && j > body.last + 7 && j >= 18 && j <= 51) {
        body.last = j;
        writeChunkCell(15, j + 5, drawScenery());
    } else if (j == 7) {
        if (levelRandomUpTo(1) == 0) {
            body.last = 7;
            writeChunkCell(14, 12, drawScenery());
        }
    } else if (j == 66) {
        if (levelRandomUpTo(1) == 0) {
            body.last = 66;
            writeChunkCell(12, 71, drawScenery());
        }
    }
}
constexpr ItemTry dipItems[] = {{55, AnyColumn, 12}};
constexpr CellRun dipCells[] = {
    cellAt(0, 15, BlockKind::GroundStart), cellAt(69, 13, BlockKind::GroundEnd),
    cells(1, 9, 15, BlockKind::Ground), cells(12, 49, 16, BlockKind::Ground), cells(55, 68, 13, BlockKind::Ground),
    cellAt(10, 15, BlockKind::SlopeDown),
    cellAt(51, 15, BlockKind::SlopeUp), cellAt(53, 14, BlockKind::SlopeUp), cellAt(55, 13, BlockKind::SlopeUp),
};

// 2: a staircase of five steps up.
constexpr SceneryTry stairsUpScenery[] = {
    {18, 19, 16, AnyScenery}, {28, 29, 15, AnyScenery}, {38, 39, 14, AnyScenery}, {49, AnyColumn, 13, AnyScenery},
};
constexpr ItemTry stairsUpItems[] = {{41, AnyColumn, 12}};
constexpr CellRun stairsUpCells[] = {
    cells(0, 9, 18, BlockKind::Ground), cells(12, 19, 17, BlockKind::Ground), cells(21, 29, 16, BlockKind::Ground),
    cells(31, 39, 15, BlockKind::Ground), cells(41, 89, 14, BlockKind::Ground),
    cellAt(11, 17, BlockKind::SlopeUp), cellAt(21, 16, BlockKind::SlopeUp), cellAt(31, 15, BlockKind::SlopeUp),
    cellAt(41, 14, BlockKind::SlopeUp),
    cellAt(0, 18, BlockKind::GroundStart), cellAt(89, 14, BlockKind::GroundEnd),
};

// 3: a staircase down, one item at the head of the first ramp.
constexpr SceneryTry stairsDownScenery[] = {{9, 29, 14, AnyScenery}, {45, 53, 17, AnyScenery}, {63, AnyColumn, 18, AnyScenery}};
constexpr CellRun stairsDownCells[] = {
    cells(0, 29, 15, BlockKind::Ground), cellAt(32, 16, BlockKind::Ground), cellAt(35, 17, BlockKind::Ground),
    cells(38, 53, 18, BlockKind::Ground), cells(56, 99, 19, BlockKind::Ground),
    cellAt(30, 15, BlockKind::SlopeDown), cellAt(30, 14, CellRandomItem),
    cellAt(33, 16, BlockKind::SlopeDown), cellAt(36, 17, BlockKind::SlopeDown), cellAt(54, 18, BlockKind::SlopeDown),
    cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 19, BlockKind::GroundEnd),
};

// 4: one long wall across the ground.
constexpr SceneryTry longWallScenery[] = {tallPictureBefore(96)};
constexpr SceneryTry wallScenery[] = {tallPictureBefore(86)};
constexpr CellRun longWallCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
    cells(51, 79, 13, V),
};

// 5: a raised start, then lifts bobbing over open air.
constexpr CellRun liftCells[] = {
    cells(1, 29, 13, BlockKind::Ground),
    everyNth(10, 0, 31, 99, 12, BlockKind::LiftDown),
    everyNth(10, 5, 31, 99, 15, BlockKind::LiftUp),
};

// 6: two tall gates with a low wall between.
constexpr CellRun gateCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
    cells(31, 34, 13, V), cells(31, 34, 11, V),
    cells(61, 67, 14, V),
    cells(81, 84, 13, V), cells(81, 84, 11, V),
};

// 7: one long low wall.
constexpr CellRun lowWallCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
    cells(36, 77, 14, V),
};

// 8: lifts up to a road over a tall wall.
constexpr CellRun upperRoadCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cells(41, 98, 6, BlockKind::Ground),
    cellAt(30, 14, BlockKind::LiftUp), cellAt(36, 12, BlockKind::LiftUp),
    cellAt(0, 15, BlockKind::GroundStart),
    cells(51, 74, 14, V), cells(51, 74, 12, V), cells(51, 74, 10, V),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 9: layered walls ending in a tall one.
constexpr CellRun layeredCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    cells(31, 74, 14, V), cells(36, 64, 11, V),
    cells(75, 79, 14, V), cells(75, 79, 12, V), cells(75, 79, 10, V),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 10: a comb of single low walls.
constexpr CellRun combCells[] = {
    cells(0, 99, 15, BlockKind::Ground), everyNth(2, 1, 31, 74, 14, V), cellAt(99, 15, BlockKind::GroundEnd),
};

// 11: a zigzag of low and raised walls.
constexpr CellRun zigzagCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    everyNth(2, 1, 31, 74, 14, V), everyNth(2, 1, 31, 74, 13, V, 1),
    cellAt(99, 15, BlockKind::GroundEnd),
};

constexpr ChunkRecipe recipes[] = {
    {0, {900, 1, 2, NoVariant, 0, 0, 0}, 99, nullptr, flatScenery, flatItems, flatCells},
    {1, {8, -1, 1, NoVariant, 0, 0, 0}, 69, dipScenery, {}, dipItems, dipCells},
    {2, {6, -1, 2, NoVariant, 0, 0, 0}, 89, nullptr, stairsUpScenery, stairsUpItems, stairsUpCells},
    {3, {1200, -1, 2, NoVariant, 0, 0, 0}, 99, nullptr, stairsDownScenery, {}, stairsDownCells},
    {4, wallHeader(0), 99, nullptr, longWallScenery, {}, longWallCells},
    {5, {8, 1, 2, NoVariant, 0, 4, 2}, 99, nullptr, {}, {}, liftCells},
    {6, wallHeader(4), 99, nullptr, wallScenery, {}, gateCells},
    {7, wallHeader(4), 99, nullptr, wallScenery, {}, lowWallCells},
    {8, wallHeader(400), 99, nullptr, wallScenery, {}, upperRoadCells},
    {9, wallHeader(400), 99, nullptr, wallScenery, {}, layeredCells},
    {10, wallHeader(400), 99, nullptr, wallScenery, {}, combCells},
    {11, wallHeader(400), 99, nullptr, wallScenery, {}, zigzagCells},
};

}  // namespace

std::span<const ChunkRecipe> earlyRecipes() { return recipes; }
// clang-format on
