/*
 * Turns a web address into a parsed replay, waiting for each answer in turn. A board's address
 * takes two requests, one for the board's fields and one for the replay its first entry points to;
 * other addresses take one. A failing step stops the rest and leaves its reason in problem.
 */
#include "extras/online_ghost.h"

#include <sstream>

#include "extras/race_board.h"
#include "platform/online.h"
#include "records/online_rules.h"
#include "run/run_end.h"

namespace {

// Only status 200 succeeds. Status 0 carries the request's own problem text; others give, say,
// "the server answers 404", with the server's error field in brackets if present.
bool fetched(const std::string& url, OnlineAnswer& answer, std::string& problem) {
    answer = exchangeOnline(OnlineRequest{url, "", ""});
    if (answer.status == 200) return true;
    if (answer.status == 0) {
        problem = url + ": " + answer.problem;
    } else {
        const std::string error = answer.field("error");
        problem =
            url + ": the server answers " + std::to_string(answer.status) + (error.empty() ? "" : " (" + error + ")");
    }
    return false;
}

// The board's first entry: where its replay is and who ran it.
bool firstPlace(const std::string& boardUrl, std::string& replayUrl, std::string& who, std::string& problem) {
    OnlineAnswer board;
    if (!fetched(boardUrl, board, problem)) return false;
    const std::string path = board.field("entries.0.replay");
    if (path.empty()) {
        // No fields at all means the answer was not a board's; fields without a first replay mean
        // an empty board.
        problem = boardUrl + ": " + (board.fields.empty() ? "not a board's answer" : "the board has no runs yet");
        return false;
    }
    // The entry holds only a path, so /api/runs/7/replay is joined to the origin of the board's
    // address.
    replayUrl = serverOrigin(boardUrl) + path;
    who = "the first place of " + board.field("title") + ", " + board.field("entries.0.name");
    const std::string time = board.field("entries.0.time");
    if (!time.empty()) {
        char text[32];
        formatCentis(text, sizeof text, std::atoi(time.c_str()));
        who += std::string(" (") + text + ")";
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); }

bool fetchGhost(const std::string& url, replay::ReplayFile& file, std::string& who, std::string& problem) {
    problem = serverAddressProblem(url);
    if (!problem.empty()) {
        problem = url + ": " + problem;
        return false;
    }
    if (!onlineWorks()) {
        problem = url + ": this build of the game has no network";
        return false;
    }
    std::string replayUrl = url;
    // These defaults serve a direct replay address; firstPlace replaces both for a board.
    who = url;
    if (url.find("/api/boards/") != std::string::npos && !firstPlace(url, replayUrl, who, problem)) return false;
    OnlineAnswer replay;
    if (!fetched(replayUrl, replay, problem)) return false;
    std::istringstream in(replay.body);
    std::string error;
    if (!replay::parseReplay(in, replayUrl, file, error)) {
        problem = error;
        return false;
    }
    return true;
}
