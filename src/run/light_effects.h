// Sparks thrown by the lit runner, and streaks of light with their fading trails.
#pragma once

#include <cstdint>

struct Spark {
    int active;
    int x;  // hundredths of a pixel
    int y;
    int vx;
    int vy;
    int ax;
    int alpha;
    int srcX;
    int srcY;
};

struct Streak {
    int active;
    int x;
    int y;
    int prevX;
    int prevY;
    float vx;
    float vy;
    float ax;
    float ay;
    std::uint32_t colour;
};

struct StreakTrail {
    int active;
    int x1;
    int x2;
    int y1;
    int y2;
    int alpha;
    std::uint32_t colour;
};

constexpr int SparkCount = 300;
constexpr int StreakCount = 5000;
constexpr int StreakTrailCount = 50000;

// The effects' fixed pools: a slot is free while its active flag is 0.
struct EffectPools {
    Spark sparks[SparkCount];
    Streak streaks[StreakCount];
    StreakTrail streakTrails[StreakTrailCount];
    int streakTimer;  // frames toward the next volley; never reset
};

extern EffectPools& effects;

void spawnSpark(int x, int y);
void sparkBurst(int x, int y);
void moveSparks();
void drawSparks();
void spawnStreakVolley();
void spawnStreak(int x, int y, int type);
void moveStreaks();
void spawnStreakTrail(int x1, int x2, int y1, int y2, std::uint32_t colour);
void drawStreakTrails();
// Whoever puts trails or streaks in their pools other than by spawning them (a
// copy of the game put back, a test filling a pool) calls this before the next
// frame: the fade and the streaks' move then walk the whole pools again.
void forgetTrailReach();
