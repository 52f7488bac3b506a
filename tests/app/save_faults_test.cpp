// Saving where the file system gets in the way: what is written where, and the
// one line on stderr that says so. Each case runs in a child process as an
// ordinary user, since permissions mean nothing to root.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/save_file.h"
#include "app/shell_fixture.h"
#include "platform/file_store.h"

namespace {

namespace fs = std::filesystem;

// The usual number of the unprivileged user, used for the group as well.
constexpr uid_t Nobody = 65534;
// Above the 10 in the old save, so it counts as a record, and exact in a float, so it can be
// compared with == after a trip through the file.
constexpr float NewRange = 1234.5f;

// The exit code is 0 when the body returned true, 1 when it returned false and 3 when root could
// not be given up. It is -1 when there was no pipe or the child did not exit normally.
struct ChildResult {
    int exitCode = -1;
    std::string errors;
};

// Runs body in a child process whose stderr is captured, as an ordinary user when this is root.
ChildResult runInChild(const std::function<bool()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    // Text still buffered at the fork would be copied into the child and could turn up in the
    // captured errors.
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], 2);
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
        const bool ok = body();
        std::fflush(stderr);
        // _exit skips the exit handlers and static destructors inherited from the test program,
        // which are the parent's to run. It flushes nothing, hence the flush before it.
        _exit(ok ? 0 : 1);
    }
    // While the parent holds a write end open, the read below never sees the end of the pipe and
    // would hang.
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[512];
    // Reads to the end before waiting: a child that filled the pipe would block, and a parent
    // already in waitpid would wait for it forever.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A default save with two marks: the reserved byte 0xAB, which must outlive a save, and a range of
// 10 for the new record to beat.
std::vector<std::uint8_t> oldSaveBytes() {
    SaveData old;
    setDefaultSaveData(old);
    old.reserved[0] = 0xAB;
    old.bestRange[0] = 10.0f;
    std::vector<std::uint8_t> bytes(SaveFileSize);
    encodeSaveData(old, bytes.data());
    return bytes;
}

float rangeIn(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    // A file of the wrong size gives -1, which can't be mistaken for NewRange.
    if (bytes.size() != SaveFileSize) return -1.0f;
    return readSaveBytes(bytes.data(), bytes.size()).bestRange[0];
}

// Where the new record must be found afterwards: in save.ini, in save.ini.new next to it, or in
// neither, in which case storeSave must return false.
enum class Lands { SaveIni, Beside, Nowhere };

struct FaultCase {
    const char* name;
    // Runs in the parent before the child starts, so it sets up the folder with the parent's
    // rights.
    std::function<void(const fs::path& folder)> fault;
    Lands lands;
    int errorLines;
    const char* errorText;  // found in the errors when not empty
};

// The bytes go in before the permissions, since a mode such as none would keep an ordinary user
// from writing them.
void writeOldSave(const fs::path& folder, fs::perms perms) {
    writeBytes(folder / "save.ini", oldSaveBytes());
    fs::permissions(folder / "save.ini", perms);
}

// Without the write right no file can be created, renamed or removed in the folder, while the
// execute right still lets an existing save.ini be opened.
const fs::perms ReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// Three outcomes. A save.ini that can't be read is left alone and the record goes beside it, with
// two lines of errors. A blocked temporary or lock file costs nothing as long as save.ini can be
// written, and nothing is said. With no way to write at all, one line tells of the loss.
const FaultCase FaultCases[] = {
    {"UnreadableSaveIni", [](const fs::path& f) { writeOldSave(f, fs::perms::none); }, Lands::Beside, 2,
     "cannot read the records (game/save.ini: Permission denied)"},
    {"SaveIniIsADirectory", [](const fs::path& f) { fs::create_directory(f / "save.ini"); }, Lands::Beside, 2,
     "records saved to game/save.ini.new"},
    {"ReadOnlyFolderWritableSaveIni",
     [](const fs::path& f) {
         writeOldSave(f, fs::perms::all);
         // Closed only after the old save is in place, as nothing could be created there later.
         fs::permissions(f, ReadOnlyFolder);
     },
     Lands::SaveIni, 0, ""},
    {"TempFileIsADirectory",
     [](const fs::path& f) {
         writeOldSave(f, fs::perms::all);
         fs::create_directory(f / "save.ini.tmp");
     },
     Lands::SaveIni, 0, ""},
    {"LockFileIsADirectory",
     [](const fs::path& f) {
         writeOldSave(f, fs::perms::all);
         fs::create_directory(f / "save.ini.lock");
     },
     Lands::SaveIni, 0, ""},
    {"ReadOnlyFolderReadOnlySaveIni",
     [](const fs::path& f) {
         writeOldSave(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         fs::permissions(f, ReadOnlyFolder);
     },
     Lands::Nowhere, 1,
     "cannot save the records to game/save.ini (game/save.ini.tmp: Permission denied; game/save.ini: Permission "
     "denied)"},
    {"ReadOnlyFolderNoSaveIni", [](const fs::path& f) { fs::permissions(f, ReadOnlyFolder); }, Lands::Nowhere, 1,
     "cannot save the records to game/save.ini"},
};

class SaveFaultTest : public ShellTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaultTest, ARaisedRecordLandsWhereItCanAndEveryFailureIsSaidInOneLine) {
    const FaultCase& c = GetParam();
    const fs::path folder = "game";
    fs::create_directory(folder);
    // The child may run as another user, who needs rights on the outer folder to reach the inner
    // one.
    fs::permissions(".", fs::perms::all);
    fs::permissions(folder, fs::perms::all);
    c.fault(folder);
    // Empty when save.ini is missing or is a directory; the checks below then have no old bytes to
    // compare.
    const std::vector<std::uint8_t> before =
        fs::is_regular_file(folder / "save.ini") ? readBytes(folder / "save.ini") : std::vector<std::uint8_t>{};

    // The data lives in the child's memory, so the parent learns the outcome only from the exit
    // code, the captured errors and the files.
    const ChildResult result = runInChild([] {
        SaveSession session;
        session.folder = "game";
        SaveData data;
        loadSave(session, data);
        data.bestRange[0] = NewRange;
        const bool saved = storeSave(session, data);
        return saved && data.bestRange[0] == NewRange;
    });
    // Opens everything again so that the parent can read the results even when it is not root.
    fs::permissions(folder, fs::perms::all);
    if (fs::exists(folder / "save.ini"))
        fs::permissions(folder / "save.ini", fs::perms::owner_read | fs::perms::owner_write);

    // Only a false from the body gives 1, so a child that crashed (-1) or kept root (3) fails in
    // each case.
    EXPECT_EQ(result.exitCode, c.lands == Lands::Nowhere ? 1 : 0) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), c.errorLines) << result.errors;
    if (*c.errorText != '\0') {
        EXPECT_NE(result.errors.find(c.errorText), std::string::npos) << result.errors;
    }
    switch (c.lands) {
        case Lands::SaveIni:
            EXPECT_EQ(rangeIn(folder / "save.ini"), NewRange);
            break;
        case Lands::Beside:
            EXPECT_EQ(rangeIn(folder / "save.ini.new"), NewRange);
            if (fs::is_regular_file(folder / "save.ini")) {
                EXPECT_EQ(readBytes(folder / "save.ini"), before) << "never written over";
            }
            break;
        case Lands::Nowhere:
            if (!before.empty()) {
                EXPECT_EQ(readBytes(folder / "save.ini"), before);
            }
            break;
    }
    EXPECT_FALSE(fs::is_regular_file(folder / "save.ini.tmp")) << "no temporary file is left behind";
    if (c.lands == Lands::SaveIni) {
        EXPECT_EQ(readBytes(folder / "save.ini")[0], 0xAB) << "the reserved bytes stay";
    }
}

// The case's name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& param) { return std::string(param.param.name); });

using SavePlayersTest = ShellTest;

// Two players saving records against one folder at the same time, each in its
// own process: every record of both is in the file at the end.
TEST_F(SavePlayersTest, TwoProcessesSavingAtOnceLoseNoRecord) {
    constexpr int Saves = 40;
    std::vector<pid_t> players;
    for (int player = 0; player < 2; ++player) {
        const pid_t child = fork();
        if (child == 0) {
            SaveSession session;
            SaveData data;
            loadSave(session, data);
            bool ok = true;
            for (int save = 1; save <= Saves; ++save) {
                data.bestTimes[player] = 10000 - save;
                data.bestRange[player] = static_cast<float>(save);
                // The save stands before the &&, so one failure is remembered without skipping the
                // saves after it.
                ok = storeSave(session, data) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        // Both children are started before either is waited for; otherwise they would run one
        // after the other and never compete.
        players.push_back(child);
    }
    for (pid_t child : players) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SaveSession session;
    SaveData onDisk;
    loadSave(session, onDisk);
    for (int player = 0; player < 2; ++player) {
        EXPECT_EQ(onDisk.bestTimes[player], 10000 - Saves) << "player " << player;
        EXPECT_EQ(onDisk.bestRange[player], static_cast<float>(Saves)) << "player " << player;
    }
}

// Both locks are in one process, so a lock must belong to its FileLock object and not to the
// process. The second acquire runs out of its wait while the first is held, and the same object
// can try again once it is released.
TEST_F(SavePlayersTest, AHeldSaveLockIsWaitedForAndThenGivenUp) {
    FileLock mine;
    ASSERT_EQ(mine.acquire("save.ini.lock", 0), LockStatus::Locked);
    FileLock other;
    EXPECT_EQ(other.acquire("save.ini.lock", 20), LockStatus::TimedOut);
    mine.release();
    EXPECT_EQ(other.acquire("save.ini.lock", 20), LockStatus::Locked);
}

}  // namespace
