// The player's runs on a board server, when the options turn it on. Each finished TIME
// ATTACK run and each MUGEN run goes into a queue in the records folder (online/queue/,
// a replay file a run) the moment it ends, and is sent from there on the platform's
// online thread: a run made offline, or while the server asks to come back later, waits
// there for the next try, in this session or the next. The server plays each run itself
// before it takes a place; the run's end shows that place when the answer comes.
#pragma once

#include "replay/replay_file.h"

constexpr const char* OnlineFolder = "online";
constexpr const char* OnlineQueueFolder = "online/queue";
constexpr const char* OnlineTokenFile = "online/tokens";  // the server's secret per name, mode 0600

// At start-up, after the settings: the runs earlier sessions left in the queue and the tokens.
void startOnlineRuns();
// The options send runs to a board, and this session keeps files.
bool boardWanted();
// A run has ended with a result a board keeps; queued and sent when the options say so.
void offerRunToBoard(const replay::ReplayFile& file);
// Once a frame: takes the answer that came, sends the next queued run when it is due. Never waits.
void tendOnlineRuns();
// Over a run's end: its place on the board, or a short word why there is none yet.
void drawOnlinePlace();
void stopOnlineRuns();
// Forgets the queue, the tokens and every answer without touching the records folder, for a
// test's fresh start.
void resetOnlineRuns();

// The first place of a TIME ATTACK board, the ghost raced under settings.ini's ghost = board:
// asked for as the stage list's cursor reaches a stage, fetched when no run is being sent.
void askBoardGhost(int stage, bool dark);
// The fetched run once it has come; null until then, and when the board has no run.
const replay::ReplayFile* boardGhost(int stage, bool dark);

// "name=A%20B": a query value, every byte but letters, digits and -._~ escaped.
std::string queryEscaped(const std::string& text);
