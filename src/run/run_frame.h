#pragma once

#include "shared/frame_input.h"

void runFrame(const FrameInput& input);  // the scene routine of both run scenes
void runIntro();                         // the Ready / GO banner
