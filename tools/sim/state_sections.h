// The sections of one --state line. Each writes its globals under their own
// names; a new section is a writer function and one entry in stateSections.
#pragma once

#include "json_line.h"

using StateSection = void (*)(JsonLine& line);

extern const StateSection stateSections[];
extern const int stateSectionCount;

// Writes "frame", every section, then the frame's texts and sounds.
void writeStateLine(JsonLine& line, int frame);

// state_shell.cpp
void writeSceneState(JsonLine& line);
void writeCurtainState(JsonLine& line);
void writeKeyState(JsonLine& line);
void writeSaveDataState(JsonLine& line);

// state_title.cpp: the credits fade, the menu and its two panels.
void writeTitleState(JsonLine& line);

// state_level.cpp
void writeBlockCountState(JsonLine& line);
void writeChunkState(JsonLine& line);
void writeHintState(JsonLine& line);

// state_look.cpp: the backdrop, the light track, the split clock and the effect pools.
void writeBackgroundState(JsonLine& line);
void writeRunMusicState(JsonLine& line);
void writeClockState(JsonLine& line);
void writeLightEffectsState(JsonLine& line);

// state_run.cpp: the RunState and every field of the Runner.
void writeRunState(JsonLine& line);
void writeRunnerState(JsonLine& line);

// state_frame_log.cpp: what the frame drew as text and did with sounds.
void writeTextsState(JsonLine& line);
void writeSoundsState(JsonLine& line);
