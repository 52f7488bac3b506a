// The opening stretch every run starts on: 120 tiles of ground with five light
// items and some scenery, before the first chunk is written.
#include <cstring>

#include "level/block.h"
#include "level/level_state.h"
#include "level/map_grid.h"

namespace {

struct TemplateRun {
    int row;
    int firstColumn;
    int lastColumn;
    BlockKind code;
};

constexpr TemplateRun templateRuns[] = {
    {15, 0, 119, BlockKind::Ground},   {14, 24, 24, BlockKind::SceneryA}, {14, 32, 36, BlockKind::ItemLight},
    {14, 37, 37, BlockKind::SceneryB}, {14, 51, 51, BlockKind::SceneryA}, {14, 59, 59, BlockKind::SceneryA},
    {14, 70, 70, BlockKind::SceneryD}, {14, 80, 80, BlockKind::SceneryD}, {14, 90, 90, BlockKind::SceneryD},
};

struct TemplateGrid {
    BlockKind cells[MapRows][MapColumns];
};

constexpr TemplateGrid buildStartTemplate() {
    TemplateGrid grid{};
    for (const TemplateRun& run : templateRuns) {
        for (int c = run.firstColumn; c <= run.lastColumn; ++c) grid.cells[run.row][c] = run.code;
    }
    return grid;
}

constexpr TemplateGrid startTemplate = buildStartTemplate();

}  // namespace

void copyStartTemplate() {
    static_assert(sizeof(startTemplate.cells) == sizeof(level.grid));
    std::memcpy(level.grid, startTemplate.cells, sizeof(level.grid));
}
