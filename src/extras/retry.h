// Retry: one key on a run's end or its pause card starts the same run again
// (mode, stage, variant) through the curtain, without the title. The run ends
// and starts exactly as any other run: the records, the replay and the intro
// are untouched.
#pragma once

#include "platform/key_codes.h"
#include "shared/frame_input.h"

// The keyboard key that retries (DirectInput code), settings.ini's retry_key.
int retryKey();
// "R or Back: retry", for the prompts.
const char* retryPrompt();

// A watched replay's run is not the player's to retry: its frames are the
// recording's. startUp allows retries again.
void allowRetry(bool allowed);
bool retryAllowed();

// Starts the run under way again. Does nothing (false) outside a run, while
// the curtain moves or when a retry is already on its way.
bool requestRetry();
// From the request until the run resets behind the closed curtain.
bool retryPending();
// Called in the frame the curtain shuts over a retried run.
void retryDone();

// Once a game frame: the retry key on the run's end retries; the pause and
// retry keys are kept out of the frame's "any key".
FrameInput takeRetryKey(FrameInput input);
// Once a paused frame: true when the retry key went down, which retries.
bool retryFromPause();

// On a run's end, once its result shows: the retry key and where the other keys lead.
// A watched replay's run is raced by the key (its replay as the ghost), and the
// other keys leave the program.
enum class PromptFor { PlayersRun, WatchedRun };
void drawRetryPrompt(PromptFor whose = PromptFor::PlayersRun);

// Counts the run resets since the program started, retries included, so that
// a run that follows a run without the title between them is still a new one.
int runsStarted();
void noteRunStarted();

// Forgets a pending retry and the key's last state and allows retries, for the program's start;
// the count of runs goes on.
void resetRetry();
