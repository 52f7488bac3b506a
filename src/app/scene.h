// Scenes and the curtain drawn between them.
#pragma once

#include "shared/scene_state.h"

extern int curtainPos;        // 0 (open) .. 600 (closed)
extern int curtainAlpha;      // 0..255
extern bool curtainOpening;

void dispatchScene();
bool closeCurtain();
bool openCurtain();
void titleReset();
void stopAllMusic();
