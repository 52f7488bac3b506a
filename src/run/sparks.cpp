// Sparks: flakes thrown back from the runner while its light drains. Positions
// and speeds are kept in hundredths of a pixel so the slow drift stays smooth.
#include "platform/platform.h"
#include "run/light_effects.h"
#include "runner/runner.h"
#include "shared/assets.h"
#include "shared/random.h"
#include "shared/scene_state.h"

namespace {

constexpr int SparkCellSize = 64;
constexpr int RedCell = 64;
constexpr int GreenCell = 128;
constexpr int BlueCell = 192;
constexpr int DarkCell = 256;

// Null when all the slots are taken; the new spark is then dropped and the living ones stay.
Spark* firstFreeSpark() {
    for (Spark& spark : effects.sparks) {
        if (!spark.active) return &spark;
    }
    return nullptr;
}

// The colour tells which gauges the runner holds; each gauge gets a one-in-three chance.
int sparkCell() {
    // The gauges are tried in order, so with all three held red comes up 1 in 3, green 2 in 9,
    // blue 4 in 27, and the plain cell 8 in 27. An empty gauge draws no random number.
    if (runner.red > 0 && gameRandom.upTo(2) == 1) return RedCell;
    if (runner.green > 0 && gameRandom.upTo(2) == 1) return GreenCell;
    if (runner.blue > 0 && gameRandom.upTo(2) == 1) return BlueCell;
    return 0;
}

}  // namespace

void spawnSpark(int x, int y) {
    Spark* spark = firstFreeSpark();
    if (spark == nullptr) return;
    spark->x = x * 100;
    spark->y = y * 100;
    spark->vx = -400;
    // Between -410 and 410, so up to 4.1 pixels a frame up or down.
    spark->vy = 410 - gameRandom.upTo(820);
    spark->ax = -50 - gameRandom.upTo(20);
    spark->alpha = 180;
    spark->active = 1;
    spark->srcY = 0;
    // Chosen even in dark mode, which then overrides it, so the random draws happen either way.
    spark->srcX = sparkCell();
    if (scene.dark) spark->srcX = DarkCell;
}

void sparkBurst(int x, int y) {
    spawnSpark(x + 38, y + 60 + gameRandom.upTo(40));
    spawnSpark(x + 58, y + 60 + gameRandom.upTo(50));
    spawnSpark(x + 68, y + 60 + gameRandom.upTo(40));
    spawnSpark(x + 78, y + 65 + gameRandom.upTo(35));
    spawnSpark(x + 98, y + 68 + gameRandom.upTo(30));
    spawnSpark(x + 108, y + 75 + gameRandom.upTo(15));
}

void moveSparks() {
    for (Spark& spark : effects.sparks) {
        if (!spark.active) continue;
        // Position moves by the old speed before the speed changes: the first step is 4 pixels
        // left, later ones longer.
        spark.y += spark.vy;
        spark.x += spark.vx;
        spark.vx += spark.ax;
        // Losing 5 to 7 a frame from 180, a spark goes below zero and frees its slot on its 26th
        // to 37th move.
        spark.alpha -= 5 + gameRandom.upTo(3);
        if (spark.alpha < 0) spark.active = 0;
    }
}

void drawSparks() {
    for (const Spark& spark : effects.sparks) {
        if (!spark.active) continue;
        setBlend(BlendAlpha, spark.alpha);
        drawImagePart(spark.x / 100, spark.y / 100, spark.srcX, spark.srcY, SparkCellSize, SparkCellSize, particleImage,
                      Keyed::Yes, Flip::No);
        setBlend(BlendNone, 0);
    }
}
