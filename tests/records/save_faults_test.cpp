// Saving where the file system gets in the way: what is written where, and the
// one line on stderr that says so. Each case runs in a child process as an
// ordinary user, since permissions mean nothing to root.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/shell_fixture.h"
#include "platform/file_store.h"
#include "platform/game_folders.h"
#include "records/player_settings.h"
#include "records/save_file.h"

namespace {

namespace fs = std::filesystem;

// The customary id of the user and group "nobody", who owns none of the test's files.
constexpr uid_t Nobody = 65534;
// Exactly representable as a float, as is NewRange + 1, so the tests may compare with ==.
constexpr float NewRange = 1234.5f;

// The exit code stays -1 when no child could be started or when it did not end by exiting.
struct ChildResult {
    int exitCode = -1;
    std::string errors;
};

// Runs body in a child process whose stderr is captured, as an ordinary user when this is root.
ChildResult runInChild(const std::function<bool()>& body, bool asOrdinaryUser = true) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    // Text still buffered at the fork would exist in both processes and be printed twice.
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Replaces descriptor 2 itself, so that everything written to stderr in the child reaches
        // the pipe, by whichever route.
        dup2(pipeEnds[1], 2);
        // The group has to go first, because after setuid() the process may no longer change it.
        // Code 3 tells a failure here from a body that returned false.
        if (asOrdinaryUser && geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(3);
        const bool ok = body();
        std::fflush(stderr);
        // _exit() skips the exit handlers and destructors inherited from the test program, and the
        // stdio buffers too, hence the flush before it. A failed expectation inside body would be
        // lost with the child, so body reports through its result.
        _exit(ok ? 0 : 1);
    }
    // While the parent holds a write end of its own, the read loop below would never see the end
    // of the pipe.
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[512];
    // Reads to the end before waiting: a child with more to say than the pipe holds would block,
    // and waiting for it first would never finish.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.errors.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// An older save with two marks: 0xAB in the reserved bytes, to see whether they survive, and a
// best range of 10, which NewRange beats.
std::vector<std::uint8_t> oldSaveBytes() {
    SaveData old;
    setDefaultSaveData(old);
    old.reserved[0] = 0xAB;
    old.bestRange[0] = 10.0f;
    std::vector<std::uint8_t> bytes(SaveFileSize);
    encodeSaveData(old, bytes.data());
    return bytes;
}

// Gives -1 for a file of the wrong size, a value no case expects, so a damaged save fails the
// comparison instead of being decoded.
float rangeIn(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    if (bytes.size() != SaveFileSize) return -1.0f;
    return readSaveBytes(bytes.data(), bytes.size()).bestRange[0];
}

// Where the raised record is found afterwards: in save.ini, in save.ini.new next to it, or in no
// file because the save failed.
enum class Lands { SaveIni, Beside, Nowhere };

struct FaultCase {
    const char* name;
    // Sets up the obstacle in the parent, after the folder is made and before the child starts.
    std::function<void(const fs::path& folder)> fault;
    Lands lands;
    int errorLines;
    const char* errorText;  // found in the errors when not empty
};

// The records folder "game", open to the ordinary user the child runs as.
fs::path openGameFolder() {
    const fs::path folder = "game";
    fs::create_directory(folder);
    // The working directory is opened as well, since the child reaches "game" through it and may
    // be another user.
    fs::permissions(".", fs::perms::all);
    fs::permissions(folder, fs::perms::all);
    return folder;
}

// A session on game/ that loads, raises the MUGEN best range and saves, in a
// child as an ordinary user: exit 0 when the record was saved.
ChildResult raiseRecordInChild() {
    return runInChild([] {
        SaveSession session;
        session.folder = "game";
        SaveData data;
        loadSave(session, data);
        data.bestRange[0] = NewRange;
        // The value is compared again after saving because storeSave() gets the data itself; a
        // save that put the old best back would give exit code 1.
        const bool saved = storeSave(session, data);
        // A save that failed has its notice waiting for the screen.
        if (!saved && session.unkeptReason.find("game/save.ini (") != 0) _exit(4);
        return saved && data.bestRange[0] == NewRange;
    });
}

void writeOldSave(const fs::path& folder, fs::perms perms) {
    // Permissions come last, as a file made unreadable first could not be filled by an ordinary
    // user.
    writeBytes(folder / "save.ini", oldSaveBytes());
    fs::permissions(folder / "save.ini", perms);
}

// Files in such a folder can still be opened, but none can be created, renamed or removed. That
// rules out the temporary file, while a writable save.ini can be rewritten in place.
const fs::perms ReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// When the old save cannot be read, its records are unknown and may not be overwritten, so the new
// ones go beside it, with one line for the load and one for the save. A blocked temporary file or
// lock is no reason to fail while save.ini itself can be written, and nothing is printed then.
// Only when both the folder and the file refuse does the record land nowhere, in one line giving
// both reasons.
const FaultCase FaultCases[] = {
    {"UnreadableSaveIni", [](const fs::path& f) { writeOldSave(f, fs::perms::none); }, Lands::Beside, 2,
     "cannot read the records (game/save.ini: Permission denied)"},
    {"SaveIniIsADirectory", [](const fs::path& f) { fs::create_directory(f / "save.ini"); }, Lands::Beside, 2,
     "records saved to game/save.ini.new"},
    {"ReadOnlyFolderWritableSaveIni",
     [](const fs::path& f) {
         // The save has to be in place before the folder is closed to new files.
         writeOldSave(f, fs::perms::all);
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
    const fs::path folder = openGameFolder();
    c.fault(folder);
    // Stays empty when save.ini is absent or is a directory, which the Nowhere branch below uses
    // to tell whether there is anything to compare.
    const std::vector<std::uint8_t> before =
        fs::is_regular_file(folder / "save.ini") ? readBytes(folder / "save.ini") : std::vector<std::uint8_t>{};

    const ChildResult result = raiseRecordInChild();
    // Opened again so that an ordinary user running the tests can read the results and clear the
    // folder.
    fs::permissions(folder, fs::perms::all);
    if (fs::exists(folder / "save.ini"))
        fs::permissions(folder / "save.ini", fs::perms::owner_read | fs::perms::owner_write);

    // Codes 3, 4 and -1 match neither side, so trouble inside the child is not taken for an
    // expected failure.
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
            // Skipped for the case where save.ini is a directory, which has no bytes to compare.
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
    // Asks for a regular file because one case puts a directory under this name, and that one may
    // stay.
    EXPECT_FALSE(fs::is_regular_file(folder / "save.ini.tmp")) << "no temporary file is left behind";
    if (c.lands == Lands::SaveIni) {
        // The first byte is the mark from oldSaveBytes(); it survives only if the save carries
        // over bytes it does not use itself.
        EXPECT_EQ(readBytes(folder / "save.ini")[0], 0xAB) << "the reserved bytes stay";
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The file a planted link points at: it must come out byte for byte as it went in.
const std::vector<std::uint8_t> VictimBytes(560, 0x5A);

struct LinkCase {
    const char* name;
    // Puts the link in the folder before the child starts, with "victim" already written.
    std::function<void(const fs::path& folder)> plant;
    bool saved;  // the raised record reaches a regular game/save.ini
    int errorLines;
    const char* errorText;  // found in the errors
};

// The targets are relative to the link's own folder, so "../victim" from game/ is the file in the
// working directory. A link at save.ini is replaced by way of the temporary file. With that
// blocked too, the only way left would be writing through the link, so the save must fail, with
// one line from the load and one from the save. A link at the temporary name gives no message at
// all.
const LinkCase LinkCases[] = {
    {"SaveIniIsALink", [](const fs::path& f) { fs::create_symlink("../victim", f / "save.ini"); }, true, 1,
     "game/save.ini is a symbolic link, not followed: playing with the default keys and records, which the next "
     "save puts in its place"},
    {"SaveIniIsALinkAndTheTempFileIsBlocked",
     [](const fs::path& f) {
         fs::create_symlink("../victim", f / "save.ini");
         fs::create_directory(f / "save.ini.tmp");
     },
     false, 2, "game/save.ini: a symbolic link, not followed); they are kept until the next save"},
    {"LockIsADanglingLink", [](const fs::path& f) { fs::create_symlink("../planted", f / "save.ini.lock"); }, true, 1,
     "game/save.ini.lock is a symbolic link, not followed; the save locks game/save.ini instead"},
    {"LockIsALinkToAFile", [](const fs::path& f) { fs::create_symlink("../victim", f / "save.ini.lock"); }, true, 1,
     "game/save.ini.lock is a symbolic link, not followed"},
    {"TempFileIsALink", [](const fs::path& f) { fs::create_symlink("../victim", f / "save.ini.tmp"); }, true, 0, ""},
};

class SaveLinkTest : public ShellTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveLinkTest, ALinkIsNeverWrittenThroughAndSaidInOneLine) {
    const LinkCase& c = GetParam();
    const fs::path folder = openGameFolder();
    writeBytes("victim", VictimBytes);
    c.plant(folder);

    const ChildResult result = raiseRecordInChild();

    EXPECT_EQ(result.exitCode, c.saved ? 0 : 1) << result.errors;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), c.errorLines) << result.errors;
    // An empty text is found in anything, so for the last case the line count alone decides.
    EXPECT_NE(result.errors.find(c.errorText), std::string::npos) << result.errors;
    EXPECT_EQ(readBytes("victim"), VictimBytes) << "the link's target is untouched";
    // The dangling link is the one that could bring this file into being, since opening a link for
    // creation makes its target.
    EXPECT_FALSE(fs::exists("planted")) << "nothing is made where a dangling link points";
    if (c.saved) {
        // The link must have been replaced by a regular file, not merely left alone.
        EXPECT_FALSE(fs::is_symlink(folder / "save.ini"));
        EXPECT_EQ(rangeIn(folder / "save.ini"), NewRange);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SaveLinkTest, ::testing::ValuesIn(LinkCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShellTest, ASettingsFileThatIsALinkIsNotReadNorWritten) {
    writeBytes("victim", VictimBytes);
    fs::create_symlink("victim", "settings.ini");
    testing::internal::CaptureStderr();
    const Settings settings = loadPlayerSettings("settings.ini");
    const std::string said = testing::internal::GetCapturedStderr();
    // Compared whole, so a second line or a changed wording fails as well.
    EXPECT_EQ(said,
              "prismdash: cannot read settings.ini (settings.ini: a symbolic link, not followed); the game plays with "
              "its usual settings\n");
    EXPECT_EQ(settings.musicVolume, Settings{}.musicVolume);
    EXPECT_EQ(readBytes("victim"), VictimBytes);
    // The link stays: unlike a save, the settings file is not put in its place.
    EXPECT_TRUE(fs::is_symlink("settings.ini"));
}

// A small file system of its own at `where`, private to this process (a child).
bool mountSmallDisk(const fs::path& where) {
    // Root only needs a mount namespace of its own. Others need a user namespace with it, which
    // gives them the right to mount inside it.
    const bool root = geteuid() == 0;
    // The order matters: the new namespace first, then all mounts made private so that nothing
    // spreads back to the machine, and only then the small disk. It goes away with the process.
    return unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Writes blocks to `path` until the disk takes no more.
void fillDisk(const fs::path& path) {
    std::FILE* filler = std::fopen(path.c_str(), "wb");
    if (filler == nullptr) return;
    const std::vector<char> block(4096, 'f');
    // Each block is flushed at once, because a full disk shows only when the data leaves the stdio
    // buffer. A short write or a failed flush ends the loop.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

// An exit code of its own, so that a machine that forbids mounting skips the test instead of
// failing it.
constexpr int NoMount = 4;

// A full disk leaves save.ini as it was, whole (or absent when it was), says so
// once, and the records reach it at the next save once there is room again; the
// next start has the keys to play with.
TEST_F(ShellTest, AFullDiskNeverLeavesASaveFileWorse) {
    for (const bool hadSave : {false, true}) {
        SCOPED_TRACE(hadSave ? "with an old save.ini" : "without save.ini");
        fs::create_directory("disk");
        // Run with asOrdinaryUser set to false: giving up root would also give up the right to
        // mount.
        const ChildResult result = runInChild(
            [hadSave] {
                if (!mountSmallDisk("disk")) _exit(NoMount);
                // Made after mounting, since the mount hides whatever the directory held before.
                fs::create_directory("disk/game");
                // Written before the filler, so the old save already has its space and can be
                // rewritten without needing more.
                if (hadSave) writeBytes("disk/game/save.ini", oldSaveBytes());
                fillDisk("disk/filler");
                SaveSession session;
                session.folder = "disk/game";
                SaveData data;
                loadSave(session, data);
                data.bestRange[0] = NewRange;
                const bool savedWhileFull = storeSave(session, data);
                // The second save brings a newer value while the disk is still full. It must not
                // repeat the message, and it is this value that has to arrive once there is room.
                data.bestRange[0] = NewRange + 1.0f;
                storeSave(session, data);
                const std::vector<std::uint8_t> left = readBytes("disk/game/save.ini");
                // With an old save the file must keep its full size; without one, no empty or
                // partial file may have appeared.
                const bool wellShaped = hadSave ? left.size() == SaveFileSize : !fs::exists("disk/game/save.ini");
                // This line counts in the totals checked by the parent, which are therefore one
                // higher than the number of messages from the game.
                std::fprintf(stderr, "saved while full: %d, save.ini left: %zu bytes\n", savedWhileFull, left.size());
                fs::remove("disk/filler");
                const bool savedWithRoom = storeSave(session, data);
                // A fresh session reads from the disk, so nothing kept in memory by the first one
                // can hide a lost record. The jump mask shows that usable keys came along.
                SaveSession nextStart;
                nextStart.folder = "disk/game";
                SaveData next;
                loadSave(nextStart, next);
                return wellShaped && savedWithRoom && next.keyMasks.jump == 0x20 &&
                       next.bestRange[0] == NewRange + 1.0f;
            },
            false);
        // The small disk existed only for the child; here "disk" is the plain directory it was
        // mounted on.
        fs::remove_all("disk");
        if (result.exitCode == NoMount) GTEST_SKIP() << "this machine lets no test mount a small file system";
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        const std::size_t lines = std::count(result.errors.begin(), result.errors.end(), '\n');
        if (hadSave) {
            EXPECT_EQ(lines, 1u) << "a whole file is rewritten where it lies: " << result.errors;
        } else {
            EXPECT_EQ(lines, 2u) << result.errors;
            // Position 0 means the game's message comes first, ahead of the line printed by the
            // test.
            EXPECT_EQ(result.errors.find("prismdash: cannot save the records to disk/game/save.ini (disk/game/"
                                         "save.ini.tmp: No space left on device; disk/game/save.ini: No such file "
                                         "or directory); they are kept until the next save\n"),
                      0u)
                << result.errors;
        }
    }
}

using SavePlayersTest = ShellTest;

// Two players saving records against one folder at the same time, each in its
// own process: every record of both is in the file at the end.
TEST_F(SavePlayersTest, TwoProcessesSavingAtOnceLoseNoRecord) {
    constexpr int Saves = 40;
    std::vector<pid_t> players;
    // Both children are started before either is waited for, so that their saves overlap.
    for (int player = 0; player < 2; ++player) {
        const pid_t child = fork();
        if (child == 0) {
            SaveSession session;
            SaveData data;
            loadSave(session, data);
            bool ok = true;
            for (int save = 1; save <= Saves; ++save) {
                // Times fall and ranges rise, so every save is a new record. Each player has an
                // index of its own and knows the other's values only as they were at loading;
                // writing its data out unmerged would put the other's records back.
                data.bestTimes[player] = 10000 - save;
                data.bestRange[player] = static_cast<float>(save);
                // The save comes first in the expression, so it still runs after an earlier one
                // has failed.
                ok = storeSave(session, data) && ok;
            }
            _exit(ok ? 0 : 1);
        }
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
        // After 40 saves the time must be 10000 - 40 = 9960 and the range 40, for both players.
        EXPECT_EQ(onDisk.bestTimes[player], 10000 - Saves) << "player " << player;
        EXPECT_EQ(onDisk.bestRange[player], static_cast<float>(Saves)) << "player " << player;
    }
}

TEST_F(SavePlayersTest, AHeldSaveLockIsWaitedForAndThenGivenUp) {
    FileLock mine;
    ASSERT_EQ(mine.acquire("save.ini.lock", 0), LockStatus::Locked);
    // A second lock object in the same process is refused too, so the lock belongs to the object
    // that took it, not to the process.
    FileLock other;
    EXPECT_EQ(other.acquire("save.ini.lock", 20), LockStatus::TimedOut);
    mine.release();
    // The lock that timed out can be used again, and gets its turn as soon as the first is
    // released.
    EXPECT_EQ(other.acquire("save.ini.lock", 20), LockStatus::Locked);
}

using RecordsFolderTest = ShellTest;

// Another user who may write in the records folder can swap save.ini for a
// link or plant one where the game makes its files: the game says so once.
TEST_F(RecordsFolderTest, AFolderOthersMayWriteOrOwnIsNamedInOneWarning) {
    const std::string folder = fs::absolute("records").string();
    fs::create_directory(folder);
    struct ExposureCase {
        unsigned mode;
        bool otherOwner;
        const char* exposure;
    };
    // Modes are octal. The sticky bit in 01777 does not excuse a folder that everyone may write
    // to, and a folder closed to others is still named when someone else owns it.
    const ExposureCase cases[] = {
        {0700, false, ""},
        {0755, false, ""},
        {0777, false, "writable by every user"},
        {01777, false, "writable by every user"},
        {0700, true, "owned by another user"},
    };
    for (const ExposureCase& c : cases) {
        // to_string() prints the mode in decimal, so 0777 appears as 511 in the trace.
        SCOPED_TRACE(std::to_string(c.mode) + (c.otherOwner ? " owned by nobody" : ""));
        if (c.otherOwner && geteuid() != 0) continue;  // only root can give a folder away
        // Set explicitly, because the mode a folder is created with depends on the umask.
        fs::permissions(folder, fs::perms(c.mode));
        if (c.otherOwner) {
            ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
        }
        EXPECT_EQ(recordsFolderExposure(folder), c.exposure);
        testing::internal::CaptureStderr();
        warnIfRecordsExposed(folder);
        const std::string said = testing::internal::GetCapturedStderr();
        if (*c.exposure == '\0') {
            EXPECT_EQ(said, "");
        } else {
            // The full text is compared, so the warning must be a single line, and a folder with
            // no exposure gives none.
            EXPECT_EQ(said, "prismdash: warning: the records folder " + folder + " is " + c.exposure +
                                ", who could replace save.ini or plant links in it\n");
        }
        if (c.otherOwner) {
            // Takes the folder back, so that the owner is right for whatever follows.
            ASSERT_EQ(chown(folder.c_str(), geteuid(), getegid()), 0);
        }
    }
}

}  // namespace
