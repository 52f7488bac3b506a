#include "level/level_random.h"

#include "platform/platform.h"

LevelRandom levelRandomUpTo = randomUpTo;
