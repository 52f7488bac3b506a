// The level's one source of random numbers. It draws from the game's generator;
// tests swap in a scripted sequence so that a recipe's draws can be checked.
#pragma once

using LevelRandom = int (*)(int n);
extern LevelRandom levelRandomUpTo;

int drawFromGameRandom(int n);  // what levelRandomUpTo is outside the level's tests
