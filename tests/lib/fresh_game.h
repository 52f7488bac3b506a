// Every fixture starts from the game as a new program finds it: one helper puts
// all of it back, so that no test leans on, or is spoiled by, the ones run before it.
#pragma once

namespace testgame {

// The GameState, the headless platform and the handles of what it had loaded,
// the game's hooks (empty, as before start-up attaches the additions), and what
// the additions keep between frames: pause, retry, the race and its ghosts, the
// run recorder, online runs, the player's settings and the notices. Racing and
// recording are off, as in the headless player; a test that wants them turns
// them on.
void resetWholeGame();

}  // namespace testgame
