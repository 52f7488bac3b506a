// Pause: P, a pad's Start or the window losing focus stop the game between
// frames. The last frame stays on screen, dimmed, under the pause menu (Resume,
// Retry, Options, Quit to title, Quit game); the platform's clock, music and
// effects stand still, so a run's time and its footsteps never notice. The same
// hold carries the options screen opened from the title (O, or a pad's Back).
#pragma once

// Takes pauseRequested()'s answer at the start of a frame. True while the game
// is held: the frame is then a paused one and the game's own frame does not run.
bool holdForPause(int ask);

// O or a pad's Back on the title, while its menu listens: the options screen opens over it.
// True when it opened; the title's music plays on, so the music volume is heard as it changes.
bool openOptionsFromTitle();

// One paused frame: the menu takes its input and is drawn. False when the player quits.
bool pausedFrame();

// Forgets a pause, for the program's start.
void resetPause();
