// Scenes and the curtain drawn between them.
#pragma once

#include "shared/frame_input.h"
#include "shared/scene_state.h"

struct CurtainState {
    int pos = 0;    // 0 (open) .. 600 (closed)
    int alpha = 0;  // 0..255
    bool opening = false;
};

extern CurtainState& curtain;

void dispatchScene(const FrameInput& input);
bool closeCurtain();
bool openCurtain();
void titleReset();
void stopAllMusic();
