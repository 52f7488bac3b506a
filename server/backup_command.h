// prismdash-server backup and restore: an SQLite board copied while its
// servers run, and put back as a new database for a new server. A PostgreSQL
// board is backed up with PostgreSQL's own pg_dump and pg_restore.
#pragma once

namespace board {

// argv[0] is "backup" or "restore". Answers the exit status: 0 done, 1 failed, 2 a bad command line.
int backupMain(int argc, const char* const argv[]);
int restoreMain(int argc, const char* const argv[]);

}  // namespace board
