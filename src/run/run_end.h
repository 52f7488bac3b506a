#pragma once

#include "shared/frame_input.h"

void runEndFrame(const FrameInput& input);  // coasting, the result overlay, the records and the way back to the title
