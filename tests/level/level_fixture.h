// A clean level for every test: empty pool and grid, a runner at rest, lit
// town, headless platform back at its start state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "game/scene.h"
#include "level/block.h"
#include "level/level_state.h"
#include "level/map_grid.h"
#include "lib/fresh_game.h"
#include "platform/headless.h"
#include "runner/runner.h"

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { testgame::resetWholeGame(); }
    void TearDown() override { scene.dark = false; }

    static int activeBlocks() {
        int count = 0;
        for (const Block& block : level.blocks) count += block.active != 0 ? 1 : 0;
        return count;
    }
    // The blocks' step of a run frame.
    static void moveAll() {
        const Runner& r = runner;
        moveBlocks({static_cast<int>(r.scrollSpeed), r.lightOn != 0, static_cast<int>(r.x)});
    }
    static void fillPool() {
        for (Block& block : level.blocks) block.active = 1;
    }
};
