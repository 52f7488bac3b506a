// Pause: P, a pad's Start or the window losing focus stop the game between
// frames. The last frame stays on screen, dimmed, with the keys to go on; the
// platform's clock, music and effects stand still, so a run's time and its
// footsteps never notice.
#pragma once

// Takes pauseRequested()'s answer at the start of a frame. True while the game
// is paused: the frame is then a paused one and the game's own frame does not run.
bool holdForPause(int ask);

// One paused frame: shows the pause card. False when the player quits.
bool pausedFrame();

// Forgets a pause, for the program's start.
void resetPause();
