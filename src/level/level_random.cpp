/*
 * Routes the level's draws to the game's generator through a replaceable pointer.
 */
#include "level/level_random.h"

#include "shared/random.h"

int drawFromGameRandom(int n) { return gameRandom.upTo(n); }

LevelRandom levelRandomUpTo = drawFromGameRandom;
