// Scenes and the curtain drawn between them.
#pragma once

enum Scene : int { SceneTitle = 0, SceneMugen = 2, SceneTimeAttack = 3 };

extern int sceneCurrent;      // the scene whose routine runs this frame
extern int sceneNext;         // the requested scene; a different value starts the curtain
extern int curtainPos;        // 0 (open) .. 600 (closed)
extern int curtainAlpha;      // 0..255
extern bool curtainOpening;

// Flipped only by the title menu's dark-mode entry, never reset.
extern bool darkMode;

void dispatchScene();
bool closeCurtain();
bool openCurtain();
void titleReset();
void stopAllMusic();
