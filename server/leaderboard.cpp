/*
 * Decides what the board answers, with no HTTP in it. submit() runs its checks from cheap to
 * costly: the sender, the size, the characters, a search for the same bytes kept before, and only
 * then verifyAndKeep(), which parses the replay, has the verifier play it and stores what the play
 * gave. checkSender() and playProblem() return an Answer whose status 0 means go on; another
 * status is the final reply. Boards are read through a cache, which is told to forget a board once
 * a run is added there.
 */
#include "leaderboard.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string_view>

#include "tokens.h"

namespace board {

namespace {

constexpr std::size_t ShortestName = 3;
constexpr std::size_t LongestName = 16;
// A verification waits behind at most the queue; this guards against a stuck worker only.
constexpr auto LongestWait = std::chrono::minutes(10);
// How stale a board read by another server on the same database may be shown.
constexpr auto LongestBoardKept = std::chrono::seconds(1);

Answer refusal(int status, const std::string& reason, const std::string& message) {
    return Answer{status, {{"error", message}, {"reason", reason}}, 0};
}

// The game writes its replays in printable ASCII: anything else is damage (or mischief).
bool plainText(const std::string& bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 || byte > 0x7E) && byte != '\n' && byte != '\r' && byte != '\t') return false;
    }
    return true;
}

// 256 random bits and more, written in any of the usual ways (hex, base64, base64url).
bool goodToken(const std::string& token) {
    // An empty token fails here too, so a header that yields none is refused rather than taken for
    // a sender without a token.
    if (token.size() < 32 || token.size() > 256) return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("-._~+/=").find(c) != std::string_view::npos;
    });
}

// False for "20x", "-1" and a number too large for int, since the whole text must be a number of 0
// or more; an empty text takes the fallback.
bool parseCount(const std::string& text, int fallback, int& value) {
    if (text.empty()) {
        value = fallback;
        return true;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

Answer bannedName(const std::string& name) {
    return refusal(403, "banned", "the name '" + name + "' is banned from this board");
}

// Smaller is better for both kinds, so one ascending order ranks them: a time of 6123 centis gives
// 6123, and a range of 250 gives -250, ahead of 200 with -200.
double rankKey(const replay::Result& result) {
    return result.kind == replay::Result::Kind::Time ? static_cast<double>(result.centis)
                                                     : -static_cast<double>(result.range);
}

}  // namespace

std::string nameProblem(const std::string& name) {
    if (name.size() < ShortestName || name.size() > LongestName)
        return "a name has 3 to 16 characters; this one has " + std::to_string(name.size());
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) return "a name is printable ASCII: letters, digits, punctuation and spaces";
    }
    if (name.front() == ' ' || name.back() == ' ') return "a name neither starts nor ends with a space";
    return "";
}

std::string boardOf(const replay::Header& header) {
    const std::string variant = header.dark ? "dark" : "normal";
    // The stage in a MUGEN header is not looked at: these runs go under stage 0, the one
    // boardKey() accepts for this mode.
    if (header.mode == replay::Mode::Mugen) return "mugen/0/" + variant;
    return "timeattack/" + std::to_string(header.stage) + "/" + variant;
}

// Must spell keys as boardOf() does, or kept runs could not be found. The words are compared as
// text, so stage "02" names no board.
std::string boardKey(const std::string& mode, const std::string& stage, const std::string& variant) {
    if (variant != "normal" && variant != "dark") return "";
    if (mode == "mugen" && stage == "0") return "mugen/0/" + variant;
    if (mode == "timeattack" && (stage == "1" || stage == "2" || stage == "3"))
        return "timeattack/" + stage + "/" + variant;
    return "";
}

std::string boardTitle(const std::string& key) {
    std::istringstream in(key);
    std::string mode, stage, variant;
    std::getline(in, mode, '/');
    std::getline(in, stage, '/');
    std::getline(in, variant, '/');
    const std::string title = mode == "mugen" ? "MUGEN" : "TIME ATTACK " + stage;
    return variant == "dark" ? title + " Dark" : title;
}

nlohmann::json runJson(const StoredRun& run) {
    nlohmann::json json = {
        {"id", run.id},       {"place", run.place},      {"name", run.name},
        {"board", run.board}, {"date", run.submittedAt}, {"replay", "/api/runs/" + std::to_string(run.id) + "/replay"}};
    // A stored result is a word and a number: "time 6123" splits into "time" and "6123". With no
    // number after the word, stoi or stod throws on the empty value; a word other than these two
    // adds no field.
    const std::size_t space = run.result.find(' ');
    const std::string kind = run.result.substr(0, space);
    const std::string value = space == std::string::npos ? "" : run.result.substr(space + 1);
    if (kind == "time") json["time"] = std::stoi(value);
    // The shortest decimal of the float, read as a double, prints back as that same decimal.
    if (kind == "range") json["range"] = std::stod(value);
    return json;
}

// Each burst is capped at its own rate per minute: with the default limits both get 10, while a
// name rate of 4 would lower its burst to 4.
Leaderboard::Leaderboard(BoardStore& store, RunVerifier& verifier, const Limits& limits, std::string gameVersion)
    : store_(store),
      verifier_(verifier),
      limits_(limits),
      gameVersion_(std::move(gameVersion)),
      perAddress_(limits.submissionsPerMinutePerAddress, std::min(limits.burst, limits.submissionsPerMinutePerAddress)),
      perName_(limits.submissionsPerMinutePerName, std::min(limits.burst, limits.submissionsPerMinutePerName)),
      boards_(LongestBoardKept) {}

// Who may send this run: a good name, a token that is the name's (or any for a
// new name that looks like no other), and within the rate limits.
Answer Leaderboard::checkSender(const Submission& submission, std::string& tokenHash) {
    int retryAfter = 0;
    // Counted before the name is looked at, so malformed submissions use up the address's
    // allowance too.
    if (!perAddress_.allow(submission.address, retryAfter)) {
        Answer answer = refusal(429, "rate-limited", "too many submissions from this address; try again later");
        answer.retryAfterSeconds = retryAfter;
        return answer;
    }
    const std::string problem = nameProblem(submission.name);
    if (!problem.empty()) return refusal(400, "bad-name", problem);
    // Keyed by skeleton, so names that reduce to the same one share an allowance.
    if (!perName_.allow(nameSkeleton(submission.name), retryAfter)) {
        Answer answer = refusal(429, "rate-limited", "too many submissions for this name; try again later");
        answer.retryAfterSeconds = retryAfter;
        return answer;
    }
    const std::string token = bearerToken(submission.authorization);
    if (!submission.authorization.empty() && !goodToken(token))
        return refusal(400, "bad-token",
                       "a token is sent as 'Authorization: Bearer' and 32 to 256 letters, digits or -._~+/=");
    // An empty hash tells verifyAndKeep() that no token was sent, and it then makes one.
    tokenHash = token.empty() ? "" : sha256Hex(token);
    if (const std::optional<Player> player = store_.findPlayer(submission.name)) {
        if (token.empty())
            return refusal(401, "token-needed", "the name '" + player->name + "' is taken; send its token to use it");
        if (tokenHash != player->tokenHash)
            return refusal(403, "wrong-token", "this token is not the token of the name '" + player->name + "'");
        // Told only to a sender with the right token; others have been refused above.
        if (player->banned) return bannedName(player->name);
        return Answer{0, {}, 0};
    }
    if (const std::optional<Player> alike = store_.findLookAlike(submission.name))
        return refusal(
            403, "look-alike",
            "the name '" + submission.name + "' reads like '" + alike->name + "', which is taken; choose another");
    return Answer{0, {}, 0};
}

// A run kept already: its owner sending it again gets the answer it got first;
// anyone else gets the owner's entry.
Answer Leaderboard::keptAlready(const StoredRun& kept, const Submission& submission) {
    // Comes first, so the owner sending it again is refused as well.
    if (kept.hidden) return refusal(403, "hidden", "this run was taken off the boards by their moderators");
    nlohmann::json body = runJson(kept);
    if (nameKey(kept.name) == nameKey(submission.name)) return Answer{201, body, 0};
    body["duplicate"] = true;
    return Answer{200, body, 0};
}

Answer Leaderboard::submit(const Submission& submission) {
    std::string tokenHash;
    Answer sender = checkSender(submission, tokenHash);
    if (sender.status != 0) return sender;
    // Either size may be the larger: a body refused unread has an empty replay and a declared
    // size, say 5000000, while a caller that sets no bytes leaves them at 0.
    const std::size_t bytes = std::max(submission.bytes, submission.replay.size());
    if (bytes > limits_.largestReplayBytes) {
        return refusal(413, "over-limits",
                       "the replay has " + std::to_string(bytes) + " bytes or more, over this server's " +
                           std::to_string(limits_.largestReplayBytes));
    }
    if (!plainText(submission.replay))
        return refusal(400, "damaged", "damaged replay: it holds bytes a replay never has (not printable text)");
    // The hash covers the exact bytes, so one changed character makes another replay. A match
    // saves playing the run; a copy kept after this look is met by the AlreadyKept case in
    // verifyAndKeep().
    if (const std::optional<StoredRun> kept = store_.findRunByReplay(sha256Hex(submission.replay)))
        return keptAlready(*kept, submission);
    return verifyAndKeep(submission, tokenHash);
}

namespace {

// What the play says against the replay: empty when it is the run it claims.
// Its end line names the frame the run ended in (a run sent as it ends is cut
// there) or the frame it left for the title; the result is the one its play gives.
Answer playProblem(const replay::ReplayFile& file, const Verified& verified, const Limits& limits) {
    // The order matters: the frames and the result mean something only for a run that started,
    // reached GO and ended, so those checks come before the comparisons with the end line. A
    // goFrame or endedFrame of 0 stands for an event that did not happen.
    const PlayedReplay& played = verified.played;
    if (!played.started) return refusal(500, "server-fault", "the server could not start the game to play the run");
    if (verified.overLong) {
        return refusal(413, "over-limits",
                       "the run lasts longer than this server takes: " + std::to_string(limits.longestRunFrames) +
                           " frames from GO to its end");
    }
    if (!played.lie.empty()) return refusal(422, "not-the-run", played.lie);
    if (played.goFrame == 0) return refusal(422, "not-finished", "the run never reached GO");
    if (played.endedFrame == 0)
        return refusal(422, "not-finished",
                       "the run had not ended by its end line's frame " + std::to_string(file.endFrame));
    // With an end in frame 5400 and the title in 5520, an end line of 5400 or 5520 passes and 5450
    // is refused.
    if (file.endFrame != played.endedFrame && file.endFrame != played.leftFrame) {
        return refusal(422, "not-the-run",
                       "the run ended in frame " + std::to_string(played.endedFrame) +
                           ", but the end line says frame " + std::to_string(file.endFrame) +
                           ": the replay is not the run it claims");
    }
    const replay::Result& claimed = file.result;
    // This result is kept, not the claim, so a claimed 6000 centis passes against a played 6150
    // and the board gets 6150. A range must equal the claim.
    const replay::Result& result = played.frameResult;
    // A TIME ATTACK time is counted from the play's frames; the clock's reading in the end line is not looked at.
    const bool same = result.kind == claimed.kind && (result.kind != replay::Result::Kind::Range || result == claimed);
    if (!same) {
        // The play's own figure is not told: the end line is the sender's word, and it is wrong.
        return refusal(422, "mismatch",
                       "the replay's end line says '" + replay::formatResult(claimed).substr(0, 40) +
                           "', which is not what its play gives");
    }
    return Answer{0, {}, 0};
}

}  // namespace

Answer Leaderboard::verifyAndKeep(const Submission& submission, const std::string& tokenHash) {
    std::istringstream in(submission.replay);
    replay::ReplayFile file;
    std::string error;
    if (!replay::parseReplay(in, "replay", file, error)) return refusal(400, "damaged", "damaged replay: " + error);
    if (file.header.game != gameVersion_) {
        return refusal(422, "other-version",
                       "the replay was recorded by game version " + file.header.game + "; this server plays version " +
                           gameVersion_);
    }
    if (file.endFrame > verifier_.longestReplay()) {
        return refusal(413, "over-limits",
                       "the replay lasts " + std::to_string(file.endFrame) + " frames, over this server's " +
                           std::to_string(verifier_.longestReplay()));
    }
    const replay::Result claimed = file.result;
    // Refused on the claim alone, without a play. As playProblem() wants the played kind to equal
    // the claimed one, neither kind reaches rankKey().
    if (claimed.kind == replay::Result::Kind::Fell || claimed.kind == replay::Result::Kind::Unfinished)
        return refusal(422, "not-finished",
                       "the run did not finish (it records '" + replay::formatResult(claimed) + "')");
    // Copied before the move below gives file away: playProblem() needs the end frame and the
    // result after the play, and the board key comes from the header. The two members between are
    // not needed and stay empty.
    const replay::ReplayFile header{file.header, {}, {}, file.endFrame, file.result};
    std::optional<std::future<Verified>> pending =
        verifier_.verify(std::move(file), submission.address, nameSkeleton(submission.name));
    if (!pending) {
        Answer answer = refusal(503, "busy", "the server is busy verifying other runs; send it again in a moment");
        answer.retryAfterSeconds = 5;
        return answer;
    }
    if (pending->wait_for(LongestWait) != std::future_status::ready)
        return refusal(503, "busy", "the verification did not finish in time");
    const Verified verified = pending->get();
    const Answer problem = playProblem(header, verified, limits_);
    if (problem.status != 0) return problem;
    const replay::Result& result = verified.played.frameResult;
    // Result, rank and frames are the play's, board and game version the header's, and the hash is
    // of the bytes as sent, the same one submit() looks up.
    NewRun run{boardOf(header.header), replay::formatResult(result), rankKey(result),   verified.played.frames,
               header.header.game,     sha256Hex(submission.replay), submission.replay, verified.playSha256};
    // A sender with no token of its own (a game from before they made theirs) is given one.
    const std::string newToken = tokenHash.empty() ? board::newToken() : "";
    // checkSender() judged the name before the play, which may have taken minutes, so the outcome
    // is looked at anew. The store is handed a hash alone; a token made here leaves only in the
    // answer below.
    const BoardStore::Kept kept =
        store_.keep(submission.name, tokenHash.empty() ? sha256Hex(newToken) : tokenHash, run);
    if (kept.outcome == BoardStore::Kept::Outcome::Added) boards_.forget(run.board);
    if (kept.outcome == BoardStore::Kept::Outcome::NameTaken)
        return refusal(403, "wrong-token", "the name '" + submission.name + "' was taken meanwhile");
    if (kept.outcome == BoardStore::Kept::Outcome::Banned) return bannedName(submission.name);
    if (kept.outcome == BoardStore::Kept::Outcome::AlreadyKept) return keptAlready(kept.run, submission);
    nlohmann::json body = runJson(kept.run);
    // Sent just once, for a name this run created with a token made here. A sender that brought
    // its own gets none back.
    if (kept.newPlayer && !newToken.empty()) body["token"] = newToken;
    return Answer{201, body, 0};
}

std::vector<StoredRun> Leaderboard::runsOn(const std::string& boardKey, const Page& page, bool* stale) {
    return boards_.runs(
        boardKey, page, [this, &boardKey, &page] { return store_.board(boardKey, page); }, stale);
}

Answer Leaderboard::board(const std::string& mode, const std::string& stage, const std::string& variant,
                          const std::string& limit, const std::string& offset) {
    const std::string key = boardKey(mode, stage, variant);
    if (key.empty()) {
        return refusal(404, "no-board",
                       "no such board: boards are timeattack/1..3/normal|dark and mugen/0/normal|dark");
    }
    Page page;
    // parseCount() has written page.limit by the time the bounds are tested. A request without a
    // limit gets 20, so longestBoardPage must be at least 20 for it to pass; 0 is a valid count
    // but not a valid limit.
    if (!parseCount(limit, 20, page.limit) || page.limit < 1 || page.limit > limits_.longestBoardPage)
        return refusal(400, "bad-page", "limit is 1 to " + std::to_string(limits_.longestBoardPage));
    if (!parseCount(offset, 0, page.offset)) return refusal(400, "bad-page", "offset is a whole number from 0");
    // Starts as an array so that a board with no runs answers [] and not null.
    nlohmann::json entries = nlohmann::json::array();
    bool stale = false;
    for (const StoredRun& run : runsOn(key, page, &stale)) entries.push_back(runJson(run));
    Answer answer{200,
                  {{"board", key},
                   {"title", boardTitle(key)},
                   {"limit", page.limit},
                   {"offset", page.offset},
                   {"entries", entries}},
                  0};
    // The database is away: the board as last read, said to be so.
    if (stale) answer.body["stale"] = true;
    return answer;
}

}  // namespace board
