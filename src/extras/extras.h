// What is added around the game takes its places at the game's hooks: the
// race board at the run's, the retry and the ghost race at the scene switch.
#pragma once

// At start-up, before the first frame; the program and every tool that plays
// the game as the program does call it.
void attachExtras();
