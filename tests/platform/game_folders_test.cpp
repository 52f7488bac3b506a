/*
 * Checks how the game chooses its folders: where it looks for its data, whether a folder there can
 * serve, and where records are kept. The path rules are tried with environment and program values
 * passed as plain arguments, null standing for unset, so no test has to set a variable. Tests that
 * need real files build them under a folder emptied by freshFolder, then ask the platform
 * functions for a yes or no, or for the exact text of the problem.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/test_system.h"
#include "platform/game_folders.h"
#include "platform/test_files.h"

namespace {

namespace fs = std::filesystem;

// Keeps the order of the places, so one comparison checks both which folders are tried and which
// comes first.
std::vector<std::string> foldersOf(const std::vector<DataPlace>& places) {
    std::vector<std::string> folders;
    for (const DataPlace& place : places) folders.push_back(place.folder);
    return folders;
}

// Emptied before it is made, since files left by an earlier run, or by the previous case of a loop
// using the same name, would change the answer.
std::string freshFolder(const std::string& name) {
    const std::string folder = testfiles::tempPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The mask drops the file type bits from st_mode, leaving the permissions with the set-id and
// sticky bits. A failed stat fails the test and gives 0.
unsigned modeOf(const std::string& path) {
    struct stat info = {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(GameFolders, DataIsLookedForInTheEnvironmentThenHereThenBesideTheProgram) {
    struct PlacesCase {
        const char* environment;
        const char* program;
        std::vector<std::string> folders;
    };
    // Empty counts as unset, a trailing slash is dropped, and the environment's folder may be
    // relative. With "rel/data" and "/opt/pd/bin" three places come out, the environment's first
    // and the program's last.
    const PlacesCase cases[] = {
        {nullptr, nullptr, {"data"}},
        {"", "", {"data"}},
        {"/srv/pd/", nullptr, {"/srv/pd", "data"}},
        {nullptr, "/usr/bin/", {"data", "/usr/bin/../share/prismdash/data"}},
        {"rel/data", "/opt/pd/bin", {"rel/data", "data", "/opt/pd/bin/../share/prismdash/data"}},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " " +
                     (c.program ? c.program : "(unknown)"));
        const std::vector<DataPlace> places = dataPlaces(c.environment, c.program);
        EXPECT_EQ(foldersOf(places), c.folders);
        for (const DataPlace& place : places) EXPECT_EQ(place.portable, place.folder == "data") << place.folder;
    }
}

TEST(GameFolders, TheNoDataLineNamesEveryPlaceLookedIn) {
    const std::string line = noDataLine(dataPlaces("/nowhere", "/usr/bin"));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    for (const char* place : {"$PRISMDASH_DATA (/nowhere)", "./data", "/usr/bin/../share/prismdash/data"}) {
        EXPECT_NE(line.find(place), std::string::npos) << line;
    }
    EXPECT_NE(noDataLine(dataPlaces(nullptr, nullptr)).find("./data"), std::string::npos);
}

TEST(GameFolders, AFolderHoldsTheDataWhenTheFirstPictureIsThere) {
    const std::string folder = freshFolder("data");
    EXPECT_FALSE(holdsGameData(folder));
    // A folder takes the picture's name first; it must be removed again before a file can be
    // opened at that path.
    fs::create_directories(folder + "/image/title/credit.png");
    EXPECT_FALSE(holdsGameData(folder)) << "a folder by that name is no picture";
    fs::remove(folder + "/image/title/credit.png");
    // These three bytes are no real PNG: presence is enough here, while contents are the business
    // of dataFolderProblem.
    std::ofstream(folder + "/image/title/credit.png") << "png";
    EXPECT_TRUE(holdsGameData(folder));
    EXPECT_TRUE(holdsGameData(folder + "/"));
    EXPECT_FALSE(holdsGameData(folder + "/image"));
}

TEST(GameFolders, RecordsGoToTheXdgDataHomeOrTheHomeFolder) {
    struct RecordsCase {
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    };
    const RecordsCase cases[] = {
        {"/x/data", "/home/p", "/x/data/prismdash"},
        {"/x/data/", "/home/p", "/x/data/prismdash"},
        {nullptr, "/home/p", "/home/p/.local/share/prismdash"},
        {"", "/home/p/", "/home/p/.local/share/prismdash"},
        {"relative/data", "/home/p", "/home/p/.local/share/prismdash"},  // only an absolute path counts
        {"/x/data", nullptr, "/x/data/prismdash"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const RecordsCase& c : cases) {
        SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(installedRecordsFolder(c.xdgDataHome, c.home), c.folder);
    }
}

TEST(GameFolders, RecordsFolderIsMadeWithItsParentsForThePlayerAlone) {
    const std::string root = freshFolder("records");
    // Set outright, so that the later check for 0755 does not hang on the umask the tests run
    // under.
    fs::permissions(root, fs::perms(0755));
    const std::string records = root + "/share/prismdash";
    std::string reason;
    ASSERT_TRUE(makePrivateFolder(records, reason)) << reason;
    if (testsystem::posixFileSystem()) {
        EXPECT_EQ(modeOf(records), 0700u);
        EXPECT_EQ(modeOf(root + "/share"), 0700u);
        EXPECT_EQ(modeOf(root), 0755u) << "a folder that was there is left as it was";
    }
    EXPECT_TRUE(makePrivateFolder(records, reason)) << "and so is the records folder, the next time";

    std::ofstream(root + "/file") << "in the way";
    // Emptied so that the path found below can only come from this failing call.
    reason.clear();
    EXPECT_FALSE(makePrivateFolder(root + "/file/prismdash", reason));
    EXPECT_NE(reason.find(root + "/file"), std::string::npos) << reason;
}

// Only each file's first bytes are looked at: the start-up check costs a read of
// a few bytes per file, not the decoding of 14 MB.
TEST(GameFolders, ADataFolderServesWhenEveryFileIsThereAndBeginsAsItsKind) {
    struct StartCase {
        const char* name;
        std::string bytes;  // empty: no file at all
        const char* problem;
    };
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // after six bytes.
    const StartCase cases[] = {
        {"a.png", png, ""},
        {"b.wav", std::string("RIFF\x24\x08\0\0WAVEfmt ", 16), ""},
        {"c.mp3", "ID3\x04", ""},
        {"d.mp3", "\xff\xfb\x90\x64", ""},
        {"e.png", "", "e.png (missing)"},
        {"f.png", "GIF89a", "f.png (not a PNG file)"},
        {"g.wav", std::string("RIFF\x24\x08\0\0AVI LIST", 16), "g.wav (not a WAV file)"},
        {"h.mp3", std::string(16, '\0'), "h.mp3 (not an MP3 file)"},
        {"i.png", std::string(1, '\x89'), "i.png (not a PNG file)"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder("start");
        if (!c.bytes.empty()) std::ofstream(folder + "/" + c.name, std::ios::binary) << c.bytes;
        // A sound file gives an empty string. The bad ones include a RIFF file of another form and
        // a PNG cut to its first byte, so a partial match must not pass.
        const std::string problem = dataFolderProblem(folder, {c.name});
        if (c.problem[0] == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_EQ(problem, std::string("1 of its 1 files is missing or damaged: ") + c.problem);
        }
    }
}

TEST(GameFolders, AnUnusableDataFolderNamesTheFirstBadFilesAndCountsTheRest) {
    const std::string folder = freshFolder("partial");
    fs::create_directories(folder + "/se");
    // Creates a file of no bytes, which is reported as empty rather than missing.
    std::ofstream(folder + "/se/empty.wav");
    // All five are bad: the first three are named in list order, leaving "2 more".
    const std::vector<std::string> files = {"a.png", "se/empty.wav", "b.png", "c.png", "d.png"};
    EXPECT_EQ(
        dataFolderProblem(folder, files),
        "5 of its 5 files are missing or damaged: a.png (missing), se/empty.wav (empty), b.png (missing) and 2 more");
    EXPECT_EQ(dataFolderProblem(folder + "/none", files), "there is no such folder");
    EXPECT_EQ(dataFolderProblem(folder + "/se/empty.wav", files), "it is a file, not a folder");
}

}  // namespace
