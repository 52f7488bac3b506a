// prismdash-server admin: the moderators' command, run beside the server on its database.
#pragma once

namespace board {

// argv[0] is "admin". Answers the process's exit status: 0 done, 1 failed, 2 a bad command line.
int adminMain(int argc, const char* const argv[]);

}  // namespace board
