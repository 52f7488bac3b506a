// A run at its first chunk: empty grid, mark 0, no chunk yet, MUGEN, and
// scripted random numbers.
#pragma once

#include <ostream>
#include <vector>

#include "level/chunk.h"
#include "level/level_state.h"
#include "level_fixture.h"
#include "run/hud.h"
#include "run/run_state.h"
#include "scripted_random.h"

// A stretch of equal codes in one MapGrid row.
struct CellRunSeen {
    int row, first, last, code;
    bool operator==(const CellRunSeen&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CellRunSeen& r) {
    return out << "{" << r.row << ", " << r.first << ", " << r.last << ", " << r.code << "}";
}

class ChunkTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        scripted::install();
        run = RunState{};
        scene.next = Scene::Mugen;
        scene.stage = 0;
        hint.slide = -300;
        hint.timer = 40;
        hint.upperFrame = 7;
        hint.lowerFrame = 3;
    }
    void TearDown() override {
        scripted::uninstall();
        scene.next = Scene::Title;
        scene.stage = 0;
        LevelTest::TearDown();
    }

    // Writes a MUGEN chunk of the given pattern at distance 3,400.
    static void writePattern(int pattern) {
        scripted::answers[22] = {pattern};
        run.distance = 3400.0f;
        chunkFrame();
    }

    // The chunk's step of a run frame.
    static void chunkFrame() {
        if (generateChunk(run.distance)) showChunkHint(level.chunk);
    }

    static std::vector<CellRunSeen> gridRuns() {
        std::vector<CellRunSeen> runs;
        for (int r = 0; r < MapRows; ++r) {
            for (int c = 0; c < MapColumns; ++c) {
                const int code = codeOf(level.grid[r][c]);
                if (code == 0) continue;
                if (!runs.empty() && runs.back().row == r && runs.back().last == c - 1 && runs.back().code == code) {
                    runs.back().last = c;
                } else {
                    runs.push_back({r, c, c, code});
                }
            }
        }
        return runs;
    }
};
