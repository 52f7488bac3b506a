// The MapGrid: BlockKind codes over the screen and the area to its right,
// one per 32 x 32 cell, turned into blocks once per run frame.
#pragma once

#include <cstdint>

constexpr int MapRows = 42;
constexpr int MapColumns = 160;
constexpr int MapCellSize = 32;

void copyStartTemplate();  // the run's opening stretch
void spawnMapCells();
