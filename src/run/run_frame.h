#pragma once

#include "shared/frame_input.h"

void runFrame(const FrameInput& input);  // the scene routine of both run scenes
void runIntro(const FrameInput& input);  // the Ready / GO banner; GO starts the run's clock
