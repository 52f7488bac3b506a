// Chunk patterns 12 to 22 and the goal: staggered walls, lift bridges,
// stepping platforms, rams, and the finish floor of a timed stage.
#include "level/block.h"
#include "level/chunk.h"
#include "level/chunk_recipe.h"
#include "level/level_random.h"
#include "level/level_state.h"

// clang-format off

namespace {

// Not a real cell code: it is replaced by the wall or ram kind drawn for the chunk, so it needs a
// header with a variantBase.
constexpr BlockKind V = CellVariant;
// A range of 4 from WallLight (4) ends at WallBlue (8), so WallHard can come up as well. This
// relies on the wall codes staying consecutive.
constexpr ChunkHeader wallHeader = {400, 1, 2, BlockKind::WallLight, 4, HintVariant, 1};
// RamRed (16) plus a range of 2 ends at RamBlue (18).
constexpr ChunkHeader ramHeader = {900, 1, 2, BlockKind::RamRed, 2, HintRamColour, 4};
constexpr SceneryTry wallScenery[] = {{0, 86, 14, BlockKind::SceneryD}};
constexpr SceneryTry ramScenery[] = {{0, 96, 14, AnyScenery}};

// 12: low walls each followed by a raised one.
constexpr CellRun staggeredCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    everyNth(4, 1, 31, 74, 14, V), everyNth(4, 1, 31, 74, 13, V, 2),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 13: the same two columns wide, an unbroken sawtooth.
constexpr CellRun sawtoothCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    everyNth(4, 1, 31, 74, 14, V), everyNth(4, 1, 31, 74, 14, V, 1),
    everyNth(4, 1, 31, 74, 13, V, 2), everyNth(4, 1, 31, 74, 13, V, 3),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 14: pairs of a short and a tall pillar.
constexpr CellRun pillarCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    everyNth(14, 1, 31, 74, 14, V), everyNth(14, 1, 31, 74, 12, V),
    everyNth(14, 1, 31, 74, 14, V, 1), everyNth(14, 1, 31, 74, 12, V, 1),
    everyNth(14, 1, 31, 74, 13, V, 7), everyNth(14, 1, 31, 74, 11, V, 7),
    everyNth(14, 1, 31, 74, 13, V, 8), everyNth(14, 1, 31, 74, 11, V, 8),
    everyNth(14, 1, 31, 74, 9, V, 7), everyNth(14, 1, 31, 74, 7, V, 7),
    everyNth(14, 1, 31, 74, 9, V, 8), everyNth(14, 1, 31, 74, 7, V, 8),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 15: three lifts bridging a pit. Past column 28 a picture comes whenever
// 62 columns have gone by without one, whatever the draw says.
void bridgeScenery(ChunkBody& body, int j) {
    // Drawn on every column, even where the position rules a picture out. Moving the draw inside
    // the test would use fewer random numbers and change the later draws.
    const bool chosen = levelRandomUpTo(1) == 0;
    // Before column 28 pictures keep at least 8 columns apart. After that one is forced: with the
    // last at 20, j = 82 is the first past 81, and the picture goes to column 87. With the last at
    // 25 it would fall due at 87, outside the window, so none comes.
    if ((chosen && j > body.last + 7 && j < 28) || (j > body.last + 61 && j < 87)) {
        body.last = j;
        writeChunkCell(14, j + 5, drawScenery());
    }
}
// The pit runs from column 35 to 61. The outer lifts start high and move down while the middle one
// starts low and moves up, so neighbours swing in opposite directions.
constexpr CellRun bridgeCells[] = {
    cells(1, 34, 15, BlockKind::Ground), cells(62, 98, 15, BlockKind::Ground),
    cellAt(40, 12, BlockKind::LiftDown), cellAt(48, 15, BlockKind::LiftUp), cellAt(56, 12, BlockKind::LiftDown),
    cellAt(99, 15, BlockKind::GroundEnd),
};

// 16: seven floating platforms, each at a height of its own.
void platformRow(ChunkBody&, int j) {
    // Replaces the chunk's row shift at columns 1, 11 and so on to 61, where each platform starts.
    // A column's draws run before its cells, so the new height already holds for the platform
    // being written.
    if (j % 10 == 1) level.chunk.row = levelRandomUpTo(4);
}
// All four pieces match on the same j and reach columns j to j + 3 through their shift. At j = 11
// that writes columns 11 to 14 together, under one row shift.
constexpr CellRun platformCells[] = {
    everyNth(10, 1, 0, 70, 14, BlockKind::GroundStart), everyNth(10, 1, 0, 70, 14, BlockKind::Ground, 1),
    everyNth(10, 1, 0, 70, 14, BlockKind::Ground, 2), everyNth(10, 1, 0, 70, 14, BlockKind::GroundEnd, 3),
};

// 17: lifts climbing to a high road.
constexpr CellRun highRoadCells[] = {
    cells(1, 19, 14, BlockKind::Ground), cells(36, 79, 4, BlockKind::Ground), cells(81, 98, 14, BlockKind::Ground),
    cellAt(18, 8, BlockKind::LiftDown), cellAt(24, 7, BlockKind::LiftDown), cellAt(30, 6, BlockKind::LiftDown),
};

// 18 to 22: rams rushing at the runner.
constexpr CellRun oneRamCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    cellAt(80, 14, V), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};
// The run from 80 to 90 in steps of 5 puts rams at columns 80, 85 and 90.
constexpr CellRun threeRamCells[] = {
    cells(0, 99, 15, BlockKind::Ground),
    everyNth(5, 0, 80, 90, 14, V), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};
// The overhead wall cannot use V, which stands for a ram in this chunk; CellVariantWall gives the
// wall of the same colour.
constexpr CellRun ramsUnderWallCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cells(31, 64, 10, CellVariantWall),
    cellAt(80, 14, V), cellAt(90, 14, V), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};
// The rams stay on the lower ground at row 14, below the road at row 10.
constexpr CellRun ramsUnderRoadCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cells(21, 94, 10, BlockKind::Ground),
    cellAt(80, 14, V), cellAt(90, 14, V), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};
// Same ground and road as the pattern before, but the rams are at row 9, one row above the road.
constexpr CellRun ramsOnRoadCells[] = {
    cells(0, 99, 15, BlockKind::Ground), cells(21, 94, 10, BlockKind::Ground),
    cellAt(80, 9, V), cellAt(90, 9, V), cellAt(0, 15, BlockKind::GroundStart), cellAt(99, 15, BlockKind::GroundEnd),
};

// 99: the finish floor, closed by an unbreakable wall.
constexpr SceneryTry goalScenery[] = {{24, 96, 14, BlockKind::SceneryE}};
// The barrier is ten columns wide and takes every second row from 14 up to 2. Its kind is written
// out because the goal's header draws no variant for V to stand for.
constexpr CellRun goalCells[] = {
    cells(0, 40, 15, BlockKind::Ground), cells(41, 99, 15, BlockKind::GoalFloor),
    cells(90, 99, 14, BlockKind::WallHard), cells(90, 99, 12, BlockKind::WallHard), cells(90, 99, 10, BlockKind::WallHard),
    cells(90, 99, 8, BlockKind::WallHard), cells(90, 99, 6, BlockKind::WallHard), cells(90, 99, 4, BlockKind::WallHard),
    cells(90, 99, 2, BlockKind::WallHard),
};

// Patterns 15 and 16 leave their scenery tries empty, since a draws function takes their place.
// Pattern 16 also ends at column 70, the limit of its cell runs. The spans only refer to the
// arrays above, which must therefore keep static storage.
constexpr ChunkRecipe recipes[] = {
    {12, wallHeader, 99, nullptr, wallScenery, {}, staggeredCells},
    {13, wallHeader, 99, nullptr, wallScenery, {}, sawtoothCells},
    {14, wallHeader, 99, nullptr, wallScenery, {}, pillarCells},
    {15, {700, 1, 2, NoVariant, 0, 4, 2}, 99, bridgeScenery, {}, {}, bridgeCells},
    {16, {-600, 1, 2, NoVariant, 0, 4, 3}, 70, platformRow, {}, {}, platformCells},
    {17, {0, 1, 2, NoVariant, 0, 4, 2}, 99, nullptr, {}, {}, highRoadCells},
    {18, ramHeader, 99, nullptr, ramScenery, {}, oneRamCells},
    {19, ramHeader, 99, nullptr, ramScenery, {}, threeRamCells},
    {20, ramHeader, 99, nullptr, ramScenery, {}, ramsUnderWallCells},
    {21, ramHeader, 99, nullptr, ramScenery, {}, ramsUnderRoadCells},
    {22, ramHeader, 99, nullptr, ramScenery, {}, ramsOnRoadCells},
    {99, {9000, 1, 2, NoVariant, 0, 0, 0}, 99, nullptr, goalScenery, {}, goalCells},
};

}  // namespace

// The span is a view of the static table, so nothing is copied and it stays valid after the call.
std::span<const ChunkRecipe> lateRecipes() { return recipes; }
// clang-format on
