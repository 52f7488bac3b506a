/*
 * Storage for the effect pools, zeroed at start so every slot is free.
 */
#include "run/light_effects.h"

Spark sparks[SparkCount];
Streak streaks[StreakCount];
StreakTrail streakTrails[StreakTrailCount];
int streakTimer = 0;
