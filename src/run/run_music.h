// The run's music: a base track always, and a light track that fades in while the light drives it.
#pragma once

#include "shared/frame_input.h"

void updateRunMusic(const FrameInput& input);  // starts a loop only while the input says it is silent
