// Sending runs to a board server, as far as it goes without one: the addresses and names
// the options accept, settings.ini's online lines, and the queue that keeps every run
// the network could not take (this build's platform has none).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/shell_fixture.h"
#include "extras/online_runs.h"
#include "records/online_rules.h"
#include "records/player_settings.h"
#include "records/settings_file.h"

namespace {

// serverAddressProblem returns a text that is empty for an accepted address, so each case compares
// that emptiness with its expected verdict.
TEST(OnlineRules, ServerAddressesAreWebAddressesWithAHost) {
    struct Case {
        const char* url;
        bool good;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},
        {"https://boards.example.org/", true},
        {"http://host/board", true},
        {"", false},
        {"ftp://host", false},
        {"host:8080", false},
        {"http://", false},
        {"http://:8080", false},
        {"http://user@host", false},
        {"http://host name", false},
        {"http://host/\x1b[31m", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(serverAddressProblem(c.url).empty(), c.good) << c.url;
    EXPECT_FALSE(serverAddressProblem("http://" + std::string(300, 'a')).empty()) << "overlong";
    // The origin is the scheme, host and port, cut at the first slash after them; text without a
    // scheme gives an empty string.
    EXPECT_EQ(serverOrigin("http://h:1/api/boards/timeattack/1/normal?limit=1"), "http://h:1");
    EXPECT_EQ(serverOrigin("https://h"), "https://h");
    EXPECT_EQ(serverOrigin("h/x"), "");
}

TEST(OnlineRules, NamesHaveThreeToSixteenPrintableCharacters) {
    struct Case {
        std::string name;
        bool good;
    };
    // The limits are tried from both sides: 3 and 16 characters pass, 2 and 17 fail. A space is
    // fine inside a name but not at either end, and control characters and bytes outside ASCII are
    // refused. Markup and quotes are allowed, which is why names need escaping in a query.
    const Case cases[] = {
        {"abc", true},    {"Runner Two", true},          {"<b>x</b>'; --", true}, {std::string(16, 'z'), true},
        {"ab", false},    {std::string(17, 'z'), false}, {" abc", false},         {"abc ", false},
        {"ab\tc", false}, {"caf\xc3\xa9", false},        {"a\nbc", false},        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(playerNameProblem(c.name).empty(), c.good) << c.name;
    EXPECT_EQ(queryEscaped("A b&c=<%>"), "A%20b%26c%3D%3C%25%3E");
}

TEST(OnlineSettings, OffByDefaultReadAndWrittenBack) {
    const SettingsFile defaults;
    EXPECT_FALSE(defaults.settings.online);
    const SettingsFile read =
        parseSettings("online = yes\nonline_server = http://127.0.0.1:8080\nonline_name = Runner Two\nghost = board\n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_TRUE(read.settings.online);
    EXPECT_EQ(read.settings.onlineServer, "http://127.0.0.1:8080");
    EXPECT_EQ(read.settings.onlineName, "Runner Two");
    EXPECT_EQ(read.settings.ghost, "board");
    // Formatting, parsing and formatting again must give the same text, so saving the settings
    // repeatedly does not alter them.
    EXPECT_EQ(formatSettings(parseSettings(formatSettings(read))), formatSettings(read));
}

TEST(OnlineSettings, BadValuesAreToldAndLeaveTheDefaults) {
    for (const char* line :
         {"online = maybe", "online_server = gopher://x", "online_name = ab", "online_name = \x01zz"}) {
        const SettingsFile read = parseSettings(std::string(line) + "\n");
        // Each bad line must be reported once; the assertion also stops the test before it checks
        // defaults on an unexpected result.
        ASSERT_EQ(read.problems.size(), 1u) << line;
        EXPECT_FALSE(read.settings.online);
        EXPECT_TRUE(read.settings.onlineServer.empty() && read.settings.onlineName.empty()) << line;
    }
}

class OnlineQueueTest : public ShellTest {
protected:
    // The base reset comes first, then the settings are read from the fresh working directory, and
    // only then does the online side start, so it begins with those settings.
    void SetUp() override {
        ShellTest::SetUp();
        loadPlayerSettings("settings.ini");
        startOnlineRuns();
    }
    // Runs in the reverse order of SetUp: the online side stops while its settings and working
    // directory are still in place.
    void TearDown() override {
        stopOnlineRuns();
        // The board stays on in the settings in play, for every run of the tests after this one.
        resetPlayerSettings();
        ShellTest::TearDown();
    }

    static replay::ReplayFile run(replay::Result::Kind kind) {
        replay::ReplayFile file;
        file.header.mode = replay::Mode::TimeAttack;
        file.header.stage = 1;
        file.result.kind = kind;
        file.result.centis = 4567;
        return file;
    }

    // With the error_code overload a missing queue folder yields an end iterator, so the count is
    // 0 instead of an exception before anything has been queued.
    static int queued() {
        std::error_code error;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(OnlineQueueFolder, error)) count += entry.exists();
        return count;
    }
};

TEST_F(OnlineQueueTest, NothingIsQueuedWhileOnlineIsOff) {
    offerRunToBoard(run(replay::Result::Kind::Time));
    tendOnlineRuns();
    EXPECT_FALSE(std::filesystem::exists(OnlineFolder)) << "off, the game makes no folder and sends nothing";
}

TEST_F(OnlineQueueTest, AFinishedRunWaitsInTheQueueWhenNoAnswerComes) {
    changePlayerSettings([](Settings& s) {
        s.online = true;
        s.onlineServer = "http://127.0.0.1:9";
        s.onlineName = "Runner";
    });
    // This run is offered with online already switched on, so it is the result kind alone that
    // keeps it out of the queue.
    offerRunToBoard(run(replay::Result::Kind::Fell));
    EXPECT_EQ(queued(), 0) << "a fall has no place on a board";
    offerRunToBoard(run(replay::Result::Kind::Time));
    ASSERT_EQ(queued(), 1);
    for (int frame = 0; frame < 5; ++frame) tendOnlineRuns();
    EXPECT_EQ(queued(), 1) << "unanswered, the run is kept for the next try";

    // Starting again must leave the waiting run in place. The name then drops to two characters,
    // one below the minimum, and the next offer still raises the count from 1 to 2.
    startOnlineRuns();
    changePlayerSettings([](Settings& s) { s.onlineName = "ab"; });
    offerRunToBoard(run(replay::Result::Kind::Time));
    EXPECT_EQ(queued(), 2) << "a name the board would refuse still keeps the run, for when it is mended";
}

TEST_F(OnlineQueueTest, TheGameMakesTheNamesSecretBeforeItsFirstRunGoesAndKeepsIt) {
    changePlayerSettings([](Settings& s) {
        s.online = true;
        s.onlineServer = "http://127.0.0.1:9";
        s.onlineName = "Secret Keeper";
    });
    offerRunToBoard(run(replay::Result::Kind::Time));
    for (int frame = 0; frame < 5; ++frame) tendOnlineRuns();
    // Reads the file anew on each call; if the file is missing the text is empty, which the
    // pattern below rejects.
    const auto kept = [] {
        std::ifstream in(OnlineTokenFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string first = kept();
    // The whole file must be one line: server, name and secret separated by tabs, the secret being
    // 64 lowercase hex digits. regex_match covers the full text, so a second entry would fail too.
    EXPECT_TRUE(std::regex_match(first, std::regex("http://127\\.0\\.0\\.1:9\tSecret Keeper\t[0-9a-f]{64}\n")))
        << "no answer came, yet the secret sent is kept: " << first;
    // A later session sends the run again with the same secret.
    stopOnlineRuns();
    startOnlineRuns();
    for (int frame = 0; frame < 5; ++frame) tendOnlineRuns();
    // Comparing the full text shows that the restart neither replaced the secret nor added another
    // line.
    EXPECT_EQ(kept(), first);
}

}  // namespace
