// Every run is written down as it is played, from the frame the curtain opens
// over it to the frame it hands back to the title, and kept as a replay file
// in "replays/" beside "save.ini". Nothing touches the disk until the run is over.
#pragma once

#include <string>

#include "replay/input_rules.h"
#include "replay/replay_file.h"
#include "shared/frame_input.h"

// The game records its runs; the headless player and the tests do not. Either
// way the recorder starts afresh, with no run under way; recording starts by
// clearing the replays a killed game left half written.
void enableRunRecording(bool enabled);

// Once a frame, after the scene has run: the input the scene received.
void recordFrame(const FrameInput& input);

// The run being recorded, as far as it has gone, when it has finished a TIME
// ATTACK stage with a new record: a retry races it before it reaches the disk.
bool recordedRunSoFar(replay::ReplayFile& out);

// The program is quitting: a run still being recorded is kept as it stands.
void finishRecording();
