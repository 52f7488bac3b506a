// The level's one source of random numbers. It is the platform's randomUpTo;
// tests swap in a scripted sequence so that a recipe's draws can be checked.
#pragma once

using LevelRandom = int (*)(int n);
extern LevelRandom levelRandomUpTo;
