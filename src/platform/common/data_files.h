// The game names its data files "data/..."; they are read from the data
// folder chosen at start-up (setDataFolder), which is data/ itself until then.
#pragma once

#include <string>

std::string dataFilePath(const char* path);

// One line on stderr: "prismdash: cannot load KIND PATH: WHY", the same as the
// PNG decoder's for a picture it cannot read. The game's window says every
// file it cannot load; the headless player, often run without data, does not.
void sayCannotLoad(const char* kind, const char* path, const char* why);

// The line for a sound file that neither a WAV nor an MP3 reader takes.
void sayCannotLoadSound(const char* path);

// Why the file cannot be opened for reading ("No such file or directory"),
// or empty when it can.
std::string whyUnopenable(const char* path);
