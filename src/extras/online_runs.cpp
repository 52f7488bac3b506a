#include "extras/online_runs.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "extras/race_board.h"
#include "extras/retry.h"
#include "extras/run_recorder.h"
#include "frontend/title.h"
#include "game/scene.h"
#include "platform/file_store.h"
#include "platform/online.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "records/online_rules.h"
#include "records/player_settings.h"
#include "records/replay_shelf.h"
#include "records/save_file.h"
#include "run/run_end.h"
#include "run/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto FirstWait = std::chrono::seconds(15);
constexpr auto LongestWait = std::chrono::minutes(10);
constexpr int ShortestServerWait = 2;  // seconds, whatever Retry-After says
constexpr int NoticeFrames = 480;      // eight seconds at 60 frames a second
constexpr int PlaceFontSize = 28;
constexpr int PlaceTop = 392, PlaceRight = 1250;

// What the run's end says about the run just made (ShownWords follows this order).
enum class Shown { Nothing, Sending, Placed, Waiting, Offline, Refused, NameRefused, NotSet };

// What the request under way is for.
enum class Errand { Submit, Board, Replay };

enum class GhostFetch { Unasked, Asked, Fetching, Have, Missing };
struct BoardGhost {
    GhostFetch state = GhostFetch::Unasked;
    replay::ReplayFile replay;
};
constexpr int BoardGhostSlots = 6;  // stages 1 to 3, normal and dark

struct Token {
    std::string server, name, token;
};

struct OnlineRuns {
    std::vector<std::string> queue;  // file names in OnlineQueueFolder, oldest first
    std::vector<Token> tokens;
    bool sending = false;
    Errand errand = Errand::Submit;
    std::string sent;   // the queued file under way
    int ghostSlot = 0;  // the board whose first place is being fetched
    BoardGhost ghosts[BoardGhostSlots];
    std::string ghostLeader;  // who holds the board's first place, and with what
    bool wantsGhost = false;
    Clock::time_point nextCheck{};
    bool serverUsable = false, nameUsable = false;  // a board's ghost is asked for and not yet fetched
    Clock::time_point nextTry{};
    Clock::duration wait = FirstWait;
    bool toldOffline = false;
    // A name the server refused is not sent again until the options change it or the address.
    std::string refusedServer, refusedName;
    std::string triedServer, triedName;  // those of the latest try, whose wait holds
    int sequence = 0;
    // The run whose end shows the answer.
    std::string shownFile;
    int shownRun = -1;
    Shown shown = Shown::Nothing;
    int place = 0;
    // A run of an earlier moment (made offline, say) is told on a band of its own instead.
    char notice[96] = {};
    int noticeFrames = 0;
};

OnlineRuns online;

void say(const std::string& line) { std::fprintf(stderr, "prismdash: %s\n", line.c_str()); }

std::string queuePath(const std::string& name) { return std::string(OnlineQueueFolder) + "/" + name; }

bool makeFolder(const char* folder) {
    std::error_code error;
    if (std::filesystem::is_symlink(folder, error)) {
        say(std::string(folder) + "/ is a symbolic link, not followed; runs are not sent to the board");
        return false;
    }
    if (!std::filesystem::create_directories(folder, error) && error) {
        say(std::string("cannot make the folder ") + folder + " (" + error.message() + "); runs are not sent");
        return false;
    }
    return true;
}

void readQueue() {
    online.queue.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(OnlineQueueFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".replay") && entry.is_regular_file(error)) online.queue.push_back(name);
    }
    // The names start with the time they were queued: the oldest run goes first.
    std::sort(online.queue.begin(), online.queue.end());
}

void readTokens() {
    online.tokens.clear();
    std::ifstream in(OnlineTokenFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Token token;
        // The name may hold spaces: it is the middle of three tab-separated fields.
        if (std::getline(fields, token.server, '\t') && std::getline(fields, token.name, '\t') &&
            std::getline(fields, token.token) && !token.token.empty())
            online.tokens.push_back(token);
    }
}

std::string tokenFor(const std::string& server, const std::string& name) {
    for (const Token& token : online.tokens) {
        if (token.server == server && token.name == name) return token.token;
    }
    return {};
}

void keepToken(const std::string& server, const std::string& name, const std::string& secret) {
    std::erase_if(online.tokens, [&](const Token& t) { return t.server == server && t.name == name; });
    online.tokens.push_back({server, name, secret});
    std::string text;
    for (const Token& token : online.tokens) text += token.server + "\t" + token.name + "\t" + token.token + "\n";
    std::string reason;
    const std::string temp = std::string(OnlineTokenFile) + ".tmp";
    if (!makeFolder(OnlineFolder) ||
        !replaceFileDurably(OnlineTokenFile, temp.c_str(), reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), reason, FileAccess::OwnerOnly)) {
        say("the board's token for " + name + " could not be kept in " + OnlineTokenFile + ": " + reason +
            "; it holds for this session only");
    }
}

// 256 random bits, in hex: the name's secret on a board, made by the game itself.
std::string newSecret() {
    static constexpr char Digits[] = "0123456789abcdef";
    std::random_device device;
    std::string secret;
    for (int word = 0; word < 8; ++word) {
        std::uint32_t bits = device();
        for (int digit = 0; digit < 8; ++digit, bits >>= 4) secret += Digits[bits & 15];
    }
    return secret;
}

// A name's first run carries a secret made and kept before it is sent: an
// answer lost on the way (or a server that kept the run and then failed)
// loses nothing, as the run sent again carries the same secret.
std::string secretFor(const std::string& server, const std::string& name) {
    std::string secret = tokenFor(server, name);
    if (secret.empty()) {
        secret = newSecret();
        keepToken(server, name, secret);
    }
    return secret;
}

void forget(const std::string& name) {
    std::error_code error;
    std::filesystem::remove(queuePath(name), error);
    std::erase(online.queue, name);
}

void show(const std::string& file, Shown what) {
    if (file == online.shownFile) online.shown = what;
}

void retryLater(int serverSeconds) {
    const auto serverWait = std::chrono::seconds(std::max(serverSeconds, ShortestServerWait));
    online.nextTry =
        Clock::now() + (serverSeconds > 0 ? std::chrono::duration_cast<Clock::duration>(serverWait) : online.wait);
    if (serverSeconds <= 0) online.wait = std::min<Clock::duration>(online.wait * 2, LongestWait);
}

std::string resultText(const OnlineAnswer& answer, const std::string& prefix = "") {
    const std::string time = answer.field(prefix + "time");
    if (!time.empty()) {
        char text[32];
        formatCentis(text, sizeof text, std::atoi(time.c_str()));
        return text;
    }
    const std::string range = answer.field(prefix + "range");
    if (range.empty()) return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", std::atof(range.c_str()) / 100.0);
    return text;
}

// "TIME ATTACK 1 Dark" from "timeattack/1/dark".
std::string boardTitle(const std::string& key) {
    const std::string variant = key.ends_with("/dark") ? " Dark" : "";
    if (key.starts_with("mugen")) return "MUGEN" + variant;
    return "TIME ATTACK " + key.substr(key.find('/') + 1, 1) + variant;
}

int ghostSlot(int stage, bool dark) { return (dark ? 3 : 0) + stage - 1; }

std::string boardPath(int slot) {
    return "/api/boards/timeattack/" + std::to_string(slot % 3 + 1) + (slot >= 3 ? "/dark" : "/normal");
}

std::string serverBase(const Settings& settings) {
    std::string server = settings.onlineServer;
    while (server.ends_with("/")) server.pop_back();
    return server;
}

bool fetchGhostPart(const std::string& url, Errand errand) {
    if (!startOnlineRequest(OnlineRequest{url, "", ""})) return false;
    online.sending = true;
    online.errand = errand;
    return true;
}

void askNextGhost(const Settings& settings) {
    for (int slot = 0; slot < BoardGhostSlots; ++slot) {
        if (online.ghosts[slot].state != GhostFetch::Asked) continue;
        if (!fetchGhostPart(serverBase(settings) + boardPath(slot), Errand::Board)) return;
        online.ghostSlot = slot;
        online.ghosts[slot].state = GhostFetch::Fetching;
        return;
    }
}

void ghostMissing(const std::string& why) {
    online.ghosts[online.ghostSlot].state = GhostFetch::Missing;
    say("no ghost from the board " + boardPath(online.ghostSlot) + ": " + why);
}

std::string unansweredWhy(const OnlineAnswer& answer) {
    if (answer.status == 0) return answer.problem;
    const std::string error = answer.field("error");
    return "the server answers " + std::to_string(answer.status) + (error.empty() ? "" : " (" + error + ")");
}

void takeBoardAnswer(const OnlineAnswer& answer) {
    const std::string path = answer.field("entries.0.replay");
    if (answer.status != 200) return ghostMissing(unansweredWhy(answer));
    online.ghostLeader = answer.field("entries.0.name") + " (" + resultText(answer, "entries.0.") + ")";
    // A board without runs yet has no ghost, quietly: the player may be its first.
    if (path.empty()) {
        online.ghosts[online.ghostSlot].state = GhostFetch::Missing;
        return;
    }
    if (!fetchGhostPart(serverOrigin(playerSettings().onlineServer) + path, Errand::Replay))
        ghostMissing("the request could not start");
}

void takeReplayAnswer(const OnlineAnswer& answer) {
    if (answer.status != 200) return ghostMissing(unansweredWhy(answer));
    std::istringstream in(answer.body);
    std::string error;
    BoardGhost& ghost = online.ghosts[online.ghostSlot];
    if (!replay::parseReplay(in, boardPath(online.ghostSlot), ghost.replay, error)) return ghostMissing(error);
    ghost.state = GhostFetch::Have;
    say("the board's first place of " + boardTitle(boardPath(online.ghostSlot).substr(12)) + " is the ghost to race, " +
        online.ghostLeader);
}

// The end of the run the board was last sent, still on screen.
bool atShownRunEnd() {
    const bool inRun = scene.current == Scene::TimeAttack || scene.current == Scene::Mugen;
    return inRun && run.ended && runsStarted() == online.shownRun;
}

void noticeOfPlace(const OnlineAnswer& answer, int place) {
    std::snprintf(online.notice, sizeof online.notice, "Board %s: your run of %s is #%d",
                  boardTitle(answer.field("board")).c_str(), resultText(answer).c_str(), place);
    online.noticeFrames = NoticeFrames;
}

void placed(const OnlineAnswer& answer, const std::string& server, const std::string& name) {
    const std::string secret = answer.field("token");
    if (!secret.empty()) keepToken(server, name, secret);
    online.toldOffline = false;
    online.wait = FirstWait;
    online.nextTry = Clock::now();
    const int place = std::atoi(answer.field("place").c_str());
    say("the board " + answer.field("board") + " verified the run of " + name + ": place " + std::to_string(place) +
        ", " + resultText(answer));
    const std::string board = answer.field("board");
    for (int slot = 0; slot < BoardGhostSlots; ++slot) {
        if (boardPath(slot) != "/api/boards/" + board || online.ghosts[slot].state == GhostFetch::Unasked) continue;
        online.ghosts[slot].state = GhostFetch::Asked;
        online.wantsGhost = true;
    }
    if (online.sent == online.shownFile && atShownRunEnd()) online.place = place;
    else noticeOfPlace(answer, place);
    show(online.sent, Shown::Placed);
    forget(online.sent);
}

void unanswered(const OnlineAnswer& answer) {
    if (!online.toldOffline)
        say("the board cannot be reached: " + answer.problem + "; the run waits in " + OnlineQueueFolder +
            " for the next try");
    online.toldOffline = true;
    show(online.sent, Shown::Offline);
    retryLater(0);
}

// Refused for who sent it (the name, its token): kept until the options change.
void senderRefused(const OnlineAnswer& answer, const std::string& server, const std::string& name) {
    say("the board refused the name " + name + ": " + answer.field("error") + "; runs wait in " + OnlineQueueFolder +
        " until the options change the name or the server");
    online.refusedServer = server;
    online.refusedName = name;
    show(online.sent, Shown::NameRefused);
}

void takeAnswer(const OnlineAnswer& answer) {
    online.sending = false;
    if (online.errand == Errand::Board) return takeBoardAnswer(answer);
    if (online.errand == Errand::Replay) return takeReplayAnswer(answer);
    const Settings& settings = playerSettings();
    const std::string& server = settings.onlineServer;
    const std::string& name = settings.onlineName;
    const std::string reason = answer.field("reason");
    if (answer.status == 200 || answer.status == 201) {
        placed(answer, server, name);
    } else if (answer.status == 0) {
        unanswered(answer);
    } else if (answer.status == 429 || answer.status >= 500) {
        show(online.sent, Shown::Waiting);
        retryLater(answer.retryAfterSeconds);
    } else if (answer.status == 401 || answer.status == 403 || reason == "bad-name") {
        senderRefused(answer, server, name);
    } else {
        const std::string error = answer.field("error");
        say("the board refused the run " + online.sent + " (" + std::to_string(answer.status) +
            "): " + (error.empty() ? "no reason given" : error) + "; its replay stays in " + ReplayFolder + "/");
        show(online.sent, Shown::Refused);
        forget(online.sent);
    }
}

// The address and the name are checked again at most once a second: a frame that finds
// them wrong makes no message of why, so it makes no string either.
bool settingsUsable(const Settings& settings, bool needName) {
    const Clock::time_point now = Clock::now();
    if (now >= online.nextCheck) {
        online.nextCheck = now + std::chrono::seconds(1);
        online.serverUsable = serverAddressProblem(settings.onlineServer).empty();
        online.nameUsable = playerNameProblem(settings.onlineName).empty();
    }
    return settings.online && online.serverUsable && (online.nameUsable || !needName);
}

// A server or name changed in the options is tried at once, whatever the wait after the old one failed.
bool readyToSend(const Settings& settings) {
    const bool changed = settings.onlineServer != online.triedServer || settings.onlineName != online.triedName;
    if (!settings.online || online.queue.empty() || (!changed && Clock::now() < online.nextTry)) return false;
    if (settings.onlineServer == online.refusedServer && settings.onlineName == online.refusedName) return false;
    return settingsUsable(settings, true);
}

void sendNext(const Settings& settings) {
    OnlineRequest request;
    request.url = serverBase(settings) + "/api/runs?name=" + queryEscaped(settings.onlineName);
    request.bearer = secretFor(settings.onlineServer, settings.onlineName);
    request.bodyPath = queuePath(online.queue.front());
    if (!startOnlineRequest(request)) return;
    online.sending = true;
    online.errand = Errand::Submit;
    online.triedServer = settings.onlineServer;
    online.triedName = settings.onlineName;
    online.sent = online.queue.front();
    show(online.sent, Shown::Sending);
}

// In the order of Shown; a placed run shows its place instead.
constexpr const char* ShownWords[] = {"",
                                      "BOARD: SENDING...",
                                      "",
                                      "BOARD: BUSY, SENT AGAIN SOON",
                                      "BOARD: OFFLINE, KEPT FOR LATER",
                                      "BOARD: RUN REFUSED",
                                      "BOARD: NAME REFUSED",
                                      "BOARD: SET IT UP IN THE OPTIONS"};

// "1766000000-0003.replay": the time queued leads, so the names sort oldest first, and a
// run queued in the same second as one already waiting takes the next number.
std::string freshQueueName() {
    const long long now = static_cast<long long>(std::time(nullptr));
    char name[64];
    std::error_code error;
    do {
        std::snprintf(name, sizeof name, "%lld-%04d.replay", now, online.sequence++ % 10000);
    } while (std::filesystem::exists(queuePath(name), error) && online.sequence < 10000);
    return name;
}

bool worthABoard(const replay::ReplayFile& file) {
    return file.result.kind == replay::Result::Kind::Time || file.result.kind == replay::Result::Kind::Range;
}

// Told where the player can read it: over the title's menu or a run's end, never mid-run.
void drawNotice() {
    const bool readable = (scene.current == Scene::Title && title.menuAlpha == 255) || run.ended;
    if (online.noticeFrames <= 0 || !readable || scene.next != scene.current) return;
    --online.noticeFrames;
    constexpr int BandTop = ScreenHeight - 64, BandHeight = 30;
    drawBox(0, BandTop, ScreenWidth, BandTop + BandHeight, makeColor(8, 8, 20), Fill::Solid);
    const int left = (ScreenWidth - textWidth(online.notice)) / 2;
    drawText(left, BandTop + 4, online.notice, makeColor(255, 215, 70), makeColor(0, 0, 0));
}

}  // namespace

std::string queryEscaped(const std::string& text) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    return out;
}

void startOnlineRuns() {
    online = OnlineRuns{};
    if (saveSession.inMemory) return;
    readQueue();
    readTokens();
}

bool boardWanted() { return playerSettings().online && !saveSession.inMemory; }

void offerRunToBoard(const replay::ReplayFile& file) {
    const Settings& settings = playerSettings();
    if (!boardWanted() || !worthABoard(file) || !makeFolder(OnlineQueueFolder)) return;
    const std::string name = freshQueueName();
    const std::string text = replay::formatReplay(file);
    std::string reason;
    const std::string path = queuePath(name);
    if (!replaceFileDurably(path.c_str(), (path + ".tmp").c_str(), reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), reason)) {
        say("the run could not be queued for the board in " + path + ": " + reason);
        return;
    }
    online.queue.push_back(name);
    online.shownFile = name;
    online.shownRun = runsStarted();
    online.shown = Shown::Sending;
    // A run just made goes at once, whatever the wait after an earlier failure.
    if (!online.sending) online.nextTry = Clock::now();
    const std::string problem = serverAddressProblem(settings.onlineServer).empty()
                                    ? playerNameProblem(settings.onlineName)
                                    : serverAddressProblem(settings.onlineServer);
    if (!problem.empty()) {
        say("the run waits in " + std::string(OnlineQueueFolder) + ": " + problem + " (see the options)");
        online.shown = Shown::NotSet;
    }
}

void tendOnlineRuns() {
    if (online.sending) {
        OnlineAnswer answer;
        if (takeOnlineAnswer(answer)) takeAnswer(answer);
        return;
    }
    const Settings& settings = playerSettings();
    if (!online.queue.empty() && readyToSend(settings)) sendNext(settings);
    if (!online.sending && online.wantsGhost && settingsUsable(settings, false)) {
        online.wantsGhost = false;
        askNextGhost(settings);
        for (const BoardGhost& ghost : online.ghosts) online.wantsGhost |= ghost.state == GhostFetch::Asked;
    }
}

void askBoardGhost(int stage, bool dark) {
    if (stage < 1 || stage > 3) return;
    BoardGhost& ghost = online.ghosts[ghostSlot(stage, dark)];
    if (ghost.state != GhostFetch::Unasked) return;
    ghost.state = GhostFetch::Asked;
    online.wantsGhost = true;
}

const replay::ReplayFile* boardGhost(int stage, bool dark) {
    if (stage < 1 || stage > 3) return nullptr;
    const BoardGhost& ghost = online.ghosts[ghostSlot(stage, dark)];
    return ghost.state == GhostFetch::Have ? &ghost.replay : nullptr;
}

void drawOnlinePlace() {
    drawNotice();
    if (online.shown == Shown::Nothing || !atShownRunEnd() || run.bannerAlpha == 0) return;
    char text[48];
    if (online.shown == Shown::Placed) std::snprintf(text, sizeof text, "BOARD: #%d", online.place);
    else std::snprintf(text, sizeof text, "%s", ShownWords[static_cast<int>(online.shown)]);
    // On a plate of its own below the result's band, right of where TIME ATTACK's splits stand.
    setBlend(BlendAlpha, run.bannerAlpha);
    setFontSize(PlaceFontSize);
    const int width = textWidth(text);
    drawBox(PlaceRight - width - 24, PlaceTop - 6, PlaceRight, PlaceTop + PlaceFontSize + 8, makeColor(20, 20, 50),
            Fill::Solid);
    const std::uint32_t colour = online.shown == Shown::Placed ? makeColor(255, 215, 70) : makeColor(200, 200, 220);
    drawText(PlaceRight - width - 12, PlaceTop, text, colour, makeColor(0, 0, 0));
    setFontSize(DefaultFontSize);
    setBlend(BlendNone, 0);
}

void stopOnlineRuns() { stopOnlineThread(); }

void resetOnlineRuns() { online = OnlineRuns{}; }
