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
    int code;
};

constexpr TemplateRun templateRuns[] = {
    {15, 0, 119, KindGround},   {14, 24, 24, KindSceneryA}, {14, 32, 36, KindItemLight},
    {14, 37, 37, KindSceneryB}, {14, 51, 51, KindSceneryA}, {14, 59, 59, KindSceneryA},
    {14, 70, 70, KindSceneryD}, {14, 80, 80, KindSceneryD}, {14, 90, 90, KindSceneryD},
};

struct TemplateGrid {
    std::int32_t cells[MapRows][MapColumns];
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
