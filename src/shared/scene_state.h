// Which scene runs and which is asked for, in which variant: the two run scenes
// are the game's two modes, and every part of the game may read or ask for them.
#pragma once

enum Scene : int { SceneTitle = 0, SceneMugen = 2, SceneTimeAttack = 3 };

extern int sceneCurrent;      // the scene whose routine runs this frame
extern int sceneNext;         // the requested scene; a different value starts the curtain

// Flipped only by the title menu's dark-mode entry, never reset.
extern bool darkMode;
extern int stageNumber;       // TIME ATTACK stage 1..3; 0 until one is chosen
