// Streaks of light crossing the screen in volleys, each leaving a fading trail.
#include "platform/platform.h"
#include "run/light_effects.h"
#include "runner/runner.h"
#include "shared/random.h"
#include "shared/scene_state.h"

namespace {

enum StreakType : int { StreakWhite = 1, StreakRed = 2, StreakGreen = 3, StreakBlue = 4 };

constexpr int VolleyDue = 60;
constexpr int StreakGone = -500;
constexpr int TrailBirthAlpha = 200;
constexpr int TrailFade = 3;
constexpr int TrailLastAlpha = 10;

// One past the highest trail slot that may be alive: a run holds a thousand
// trails or so at the bottom of a pool of fifty thousand, and the fade walks
// no further than this. It is worked out from the pool and kept beside it,
// not in it, so the game's state is exactly what it was; a pool put in place
// from outside (a copy of the game put back) has it forgotten, and the next
// fade walks the whole pool and finds it again.
int trailReach = StreakTrailCount;
// The same for the streaks: a few dozen fly at once in a pool of five thousand.
int streakReach = StreakCount;

Streak* firstFreeStreak() {
    for (int slot = 0; slot < StreakCount; ++slot) {
        Streak& streak = effects.streaks[slot];
        if (streak.active) continue;
        if (slot >= streakReach) streakReach = slot + 1;
        return &streak;
    }
    return nullptr;
}

// Every attempt draws its chance first, so the random sequence does not
// depend on whether the streak is spawned.
void colouredStreakAttempt(int type, float gauge, int top, int spread) {
    const bool lucky = gameRandom.upTo(2) == 1;
    if ((lucky && runner.lightOn && gauge > 0) || scene.dark) {
        const int y = top + gameRandom.upTo(spread);
        spawnStreak(1300 + gameRandom.upTo(100), y, type);
    }
}

void colouredStreakPair(int type, float gauge) {
    colouredStreakAttempt(type, gauge, 50, 200);
    colouredStreakAttempt(type, gauge, 400, 300);
}

void whiteStreak(int left, int top, int spread) {
    const int y = top + gameRandom.upTo(spread);
    spawnStreak(left + gameRandom.upTo(600), y, StreakWhite);
}

void launchVolley() {
    whiteStreak(1500, 50, 250);
    whiteStreak(1900, 400, 300);
    colouredStreakPair(StreakRed, runner.red);
    colouredStreakPair(StreakGreen, runner.green);
    colouredStreakPair(StreakBlue, runner.blue);
}

float colouredSpeed() { return -static_cast<float>(20 + gameRandom.upTo(15)); }

// The arc: up and curving down, or down and curving up.
void chooseArc(Streak& streak) {
    if (gameRandom.upTo(1) == 0) {
        streak.vy = -15.0f;
        streak.ax = -0.1f;
        streak.ay = 0.5f;
    } else {
        streak.vy = 15.0f;
        streak.ax = -0.1f;
        streak.ay = -0.5f;
    }
}

void colourStreak(Streak& streak, int type) {
    streak.vx = colouredSpeed();
    const int first = gameRandom.upTo(150);
    const int second = gameRandom.upTo(150);
    if (type == StreakRed) streak.colour = makeColor(255, second, first);
    if (type == StreakGreen) streak.colour = makeColor(second, 255, first);
    if (type == StreakBlue) streak.colour = makeColor(second, first, 255);
    chooseArc(streak);
}

// Takes the first free slot from `from` on and returns where the next search
// may start: every slot before it is in use.
int placeTrail(int from, int x1, int x2, int y1, int y2, std::uint32_t colour) {
    for (int slot = from; slot < StreakTrailCount; ++slot) {
        StreakTrail& trail = effects.streakTrails[slot];
        if (trail.active) continue;
        trail.x1 = x1;
        trail.x2 = x2;
        trail.y1 = y1;
        trail.y2 = y2;
        trail.colour = colour;
        trail.alpha = TrailBirthAlpha;
        trail.active = 1;
        if (slot >= trailReach) trailReach = slot + 1;
        return slot + 1;
    }
    return StreakTrailCount;
}

}  // namespace

void spawnStreakVolley() {
    if (effects.streakTimer > VolleyDue) {
        launchVolley();
        effects.streakTimer = 0;
    }
    effects.streakTimer += runner.lightOn ? 4 : 1;
}

void spawnStreak(int x, int y, int type) {
    Streak* streak = firstFreeStreak();
    if (streak == nullptr) return;
    streak->vx = streak->vy = streak->ax = streak->ay = 0.0f;
    streak->x = streak->prevX = x;
    streak->y = streak->prevY = y;
    streak->active = 1;
    streak->colour = makeColor(255, 255, 255);
    if (type == StreakWhite) {
        streak->vx = -static_cast<float>(10 + gameRandom.upTo(20));
        return;
    }
    if (type >= StreakRed && type <= StreakBlue) colourStreak(*streak, type);
}

void moveStreaks() {
    const bool lightOn = runner.lightOn != 0;
    const std::uint32_t white = makeColor(255, 255, 255);
    // No trail dies while the streaks move, so each search goes on where the last one stopped.
    int trailSearch = 0;
    int reach = 0;
    for (int slot = 0; slot < streakReach; ++slot) {
        Streak& streak = effects.streaks[slot];
        if (!streak.active) continue;
        streak.prevX = streak.x;
        streak.prevY = streak.y;
        const int stepX = static_cast<int>(streak.vx);
        streak.x += stepX;
        streak.y += static_cast<int>(streak.vy);
        // White streaks rush past four times as fast while the light is on.
        if (lightOn && streak.colour == white) streak.x += 3 * stepX;
        streak.vx += streak.ax;
        streak.vy += streak.ay;
        trailSearch = placeTrail(trailSearch, streak.x, streak.prevX, streak.y, streak.prevY, streak.colour);
        if (streak.x < StreakGone) {
            streak.active = 0;
        } else {
            reach = slot + 1;
        }
    }
    streakReach = reach;
}

void spawnStreakTrail(int x1, int x2, int y1, int y2, std::uint32_t colour) { placeTrail(0, x1, x2, y1, y2, colour); }

void drawStreakTrails() {
    int reach = 0;
    for (int slot = 0; slot < trailReach; ++slot) {
        StreakTrail& trail = effects.streakTrails[slot];
        if (!trail.active) continue;
        trail.alpha -= TrailFade;
        // The last, faintest step is still drawn.
        if (trail.alpha <= TrailLastAlpha) {
            trail.active = 0;
        } else {
            reach = slot + 1;
        }
        setBlend(BlendAlpha, trail.alpha);
        drawLine(trail.x1, trail.y1, trail.x2, trail.y2, trail.colour, 1);
        setBlend(BlendNone, 0);
    }
    trailReach = reach;
}

void forgetTrailReach() {
    trailReach = StreakTrailCount;
    streakReach = StreakCount;
}
