// When the next chunk is due, which pattern it is, and its header.
#include <climits>

#include "level/chunk.h"
#include "level/chunk_recipe.h"
#include "level/level_random.h"
#include "level/level_state.h"
#include "shared/scene_state.h"

namespace {

// A chunk is due once the distance is this many hundreds past the mark's hundreds.
constexpr int DueHundreds = 33;
constexpr int LastMugenPattern = 22;

constexpr int stage1[] = {1, 2, 6, 2, 6, 0, 7, 6, 2, 2, 8, 7, 1, 9, 1, 3, 12, 11, 13, 0, 8, 8, 7, 0, 0, 2, 99};
constexpr int stage2[] = {0, 8, 17, 14, 15, 13, 16, 17, 0, 0, 5, 2, 5, 0, 5, 14, 13, 12, 11, 0, 0, 2, 99};
constexpr int stage3[] = {0,  18, 17, 18, 5,  16, 20, 22, 21, 2,  1, 20, 21, 22, 22,
                          19, 18, 8,  0,  12, 13, 15, 18, 19, 20, 0, 0,  2,  99};
constexpr std::span<const int> stageLists[] = {stage1, stage2, stage3};

// Truncates toward zero; a distance beyond the int range saturates.
int truncated(float value) {
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

bool chunkDue(float distance) {
    const long long d = truncated(distance) / 100;
    const long long m = truncated(level.chunk.mark) / 100;
    return d > m + DueHundreds;
}

// A chunk without a recipe still takes the last chunk's hint away.
void clearHints() {
    level.chunk.hintUpper = 0;
    level.chunk.hintLower = 0;
}

void choosePattern() {
    if (scene.next == Scene::Mugen) {
        level.currentPattern = levelRandomUpTo(LastMugenPattern);
        return;
    }
    if (scene.next != Scene::TimeAttack || scene.stage < 1 || scene.stage > 3) return;
    const std::span<const int> list = stageLists[scene.stage - 1];
    // Past the end of its list a stage keeps repeating its goal.
    if (level.chunkCount >= 1 && level.chunkCount <= static_cast<int>(list.size()))
        level.currentPattern = list[level.chunkCount - 1];
}

const ChunkRecipe* recipeOf(int pattern) {
    for (std::span<const ChunkRecipe> half : {earlyRecipes(), lateRecipes()}) {
        for (const ChunkRecipe& recipe : half) {
            if (recipe.pattern == pattern) return &recipe;
        }
    }
    return nullptr;
}

int hintFrame(int hint) {
    if (hint == HintVariant) return level.chunk.variant;
    if (hint == HintRamColour) return level.chunk.variant - 10;
    return hint;
}

void runChunkHeader(const ChunkHeader& header, float distance) {
    level.chunk.mark = distance + header.markOffset;
    level.chunk.row = header.rowSign * levelRandomUpTo(header.rowRange);
    if (header.variantBase != NoVariant)
        level.chunk.variant = codeOf(kindAfter(header.variantBase, levelRandomUpTo(header.variantRange)));
    level.chunk.hintUpper = hintFrame(header.hintUpper);
    level.chunk.hintLower = header.hintLower;
}

}  // namespace

bool generateChunk(float distance) {
    if (!chunkDue(distance)) return false;
    level.chunkCount += 1;
    clearHints();
    choosePattern();
    const ChunkRecipe* recipe = recipeOf(level.currentPattern);
    if (recipe == nullptr) return true;
    runChunkHeader(recipe->header, distance);
    runChunkBody(*recipe);
    return true;
}
