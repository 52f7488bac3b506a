// A game whose records folder cannot be made or written (a read-only home)
// still plays: the records, settings and replays of the session stay in
// memory, and the player is told once, on stderr and on screen, why and where.
#pragma once

#include <string>

struct SaveSession;

// why: the folder tried and the reason it could not be used.
void keepRecordsInMemory(const std::string& why);

// A save that failed (a full disk, a folder turned read-only): told on screen
// for a few seconds, as stderr has already been told. why: the file and the reason.
void tellSaveFailed(SaveSession& session, const std::string& why);

// Once a frame, over whatever the scene drew: the notice, for its first few seconds.
void drawRecordsNotice();
