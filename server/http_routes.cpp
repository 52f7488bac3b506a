/*
 * Turns HTTP requests into calls on the Leaderboard and the Answers it returns into JSON
 * responses. The handlers hold the leaderboard by reference, so it must outlive the server's use
 * of them, while the settings are copied. What a handler throws ends as a logged 500 in the
 * exception handler, and a refusal still without a body gets a JSON one in the error handler.
 */
#include "http_routes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>

#include "board_page.h"
#include "connection_guard.h"

namespace board {

namespace {

void sendJson(httplib::Response& response, const Answer& answer) {
    response.status = answer.status;
    if (answer.retryAfterSeconds > 0) response.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
    // With the default error handler dump() throws on text that is not valid UTF-8; replace writes
    // a substitute character instead, so an answer can still be sent.
    response.set_content(answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                         "application/json");
}

}  // namespace

std::string clientAddress(const httplib::Request& request, const ConnectionRules& rules) {
    // The header may come on several lines, so each value is gathered; with none the list is
    // empty. The three-argument call below is another overload, not a recursion.
    std::vector<std::string> forwarded;
    const auto [first, last] = request.headers.equal_range("X-Forwarded-For");
    for (auto line = first; line != last; ++line) forwarded.push_back(line->second);
    return clientAddress(request.remote_addr, forwarded, rules);
}

namespace {

// Zero stands for no usable length: a missing header, "12x", "-5" and a number too large for
// size_t all give it. The caller then goes by the bytes that really arrive.
std::size_t declaredLength(const httplib::Request& request) {
    const std::string text = request.get_header_value("Content-Length");
    std::size_t length = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    return ec == std::errc() && end == text.data() + text.size() ? length : 0;
}

const char* reasonForStatus(int status) {
    switch (status) {
        case 404:
            return "not-found";
        case 405:
            return "method-not-allowed";
        case 413:
            return "over-limits";
        case 414:
            return "over-limits";
        default:
            return status >= 500 ? "server-fault" : "bad-request";
    }
}

}  // namespace

void addRoutes(httplib::Server& server, Leaderboard& leaderboard, const RouteSettings& settings) {
    // The body is read here, not by httplib, which would parse one sent as a form (as
    // `curl --data-binary` sends it) and refuse it over 8 KB.
    server.Post("/api/runs", [&leaderboard, settings](const httplib::Request& request, httplib::Response& response,
                                                      const httplib::ContentReader& content) {
        Submission submission{request.get_param_value("name"), request.get_header_value("Authorization"),
                              clientAddress(request, settings.connections), ""};
        // A body that says it is over the limit is refused unread; one that grows past it is cut there.
        const std::size_t largest = leaderboard.limits().largestReplayBytes;
        const std::size_t declared = declaredLength(request);
        std::size_t received = 0;
        // True here means the reading is skipped, not that the body came in. Otherwise content()
        // gives false both when the callback stops it and when the connection breaks off, and the
        // size tells these apart: with a limit of 4194304, 5000000 bytes streamed without a length
        // are too large, while 400 bytes of a declared 1000 are a body cut short.
        bool whole = declared > largest;
        if (!whole) {
            whole = content([&submission, &received, largest](const char* data, std::size_t size) {
                received += size;
                if (received <= largest) submission.replay.append(data, size);
                return received <= largest;
            });
        }
        submission.bytes = std::max(declared, received);
        // The rest of a body left unread is not read: the connection closes after the answer.
        if (submission.bytes > largest) ConnectionGuard::closeAfterAnswer();
        // An oversized body still goes to submit(), which checks the sender and its rate limits
        // first and then refuses by bytes, before it looks at the incomplete replay.
        const Answer answer = whole || submission.bytes > largest
                                  ? leaderboard.submit(submission)
                                  : Answer{400, {{"error", "the body was cut short"}, {"reason", "damaged"}}, 0};
        sendJson(response, answer);
    });
    server.Get(R"(/api/boards/([^/]+)/([^/]+)/([^/]+))", [&leaderboard](const httplib::Request& request,
                                                                        httplib::Response& response) {
        sendJson(response, leaderboard.board(request.matches[1], request.matches[2], request.matches[3],
                                             request.get_param_value("limit"), request.get_param_value("offset")));
    });
    server.Get(R"(/api/runs/(\d{1,18})/replay)", [&leaderboard](const httplib::Request& request,
                                                                httplib::Response& response) {
        // The route admits at most 18 digits, and the largest such number, 999999999999999999,
        // fits in 64 bits, so stoll does not overflow.
        const std::int64_t id = std::stoll(request.matches[1]);
        const std::optional<std::string> replay = leaderboard.store().replayOf(id);
        if (!replay) {
            sendJson(response, Answer{404, {{"error", "no run " + std::to_string(id)}, {"reason", "not-found"}}, 0});
            return;
        }
        response.set_header("Content-Disposition",
                            "attachment; filename=\"prismdash-run-" + std::to_string(id) + ".replay\"");
        response.set_content(*replay, "text/plain; charset=us-ascii");
    });
    server.Get("/healthz", [&leaderboard](const httplib::Request&, httplib::Response& response) {
        sendJson(response, Answer{200, {{"status", "ok"}, {"schema", leaderboard.store().schemaVersion()}}, 0});
    });
    server.Get("/", [&leaderboard, settings](const httplib::Request&, httplib::Response& response) {
        // Only inline styles are let through: a script, image or font added to the page would be
        // blocked until this policy names it.
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        const ReadBoard read = [&leaderboard](const std::string& key, const Page& page) {
            bool stale = false;  // the page shows the boards as last read while the database is away
            return leaderboard.runsOn(key, page, &stale);
        };
        response.set_content(boardPage(read, settings.entriesPerBoardOnPage), "text/html; charset=utf-8");
    });
    server.set_exception_handler(
        [](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
            std::string what = "unknown";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                what = exception.what();
            } catch (...) {
            }
            std::fprintf(stderr, "prismdash-server: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                         what.c_str());
            sendJson(response, Answer{500, {{"error", "the server failed; try again"}, {"reason", "server-fault"}}, 0});
        });
    // httplib's own refusals (a body over the cap, an unknown path) answer in the API's JSON too.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413) ConnectionGuard::closeAfterAnswer();
        // httplib calls this for a handler's own refusals as well, and those have their JSON
        // already, such as the 404 for an unknown run.
        if (!response.body.empty()) return;
        const std::string message = response.status == 413 ? "the request is over this server's size limit"
                                                           : "HTTP " + std::to_string(response.status);
        Answer answer{response.status, {{"error", message}, {"reason", reasonForStatus(response.status)}}, 0};
        sendJson(response, answer);
    });
    // Keeps browsers to the declared type, which matters for replays: their text comes from
    // players and is served as text/plain.
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
}

}  // namespace board
