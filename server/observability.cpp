/*
 * Hooks into an httplib server to time, count and log its requests. The pre-routing handler stores
 * the start time for the thread; the logger, called on that thread for the answer, turns it into
 * seconds, updates Metrics and writes one JSON line. For a submission, addSubmission reads the
 * answer's body to add the outcome to the line and to the run counters. Metrics is held by
 * reference throughout and must outlive the server's use of it.
 */
#include "observability.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

namespace board {

namespace {

using Clock = std::chrono::steady_clock;

// A connection's requests are answered one after another on one thread: the
// time its current request came in is kept there, from routing to the log.
thread_local Clock::time_point requestBegan{};

std::string timeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime has no milliseconds, so they are appended in three digits: 7 becomes .007Z.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

// What a submission came to, from its answer: the run kept, or why not.
void addSubmission(nlohmann::ordered_json& line, const httplib::Request& request, const httplib::Response& response,
                   Metrics& metrics) {
    // Parses without exceptions: a body that is not JSON comes back discarded, and the line then
    // goes out without these fields and no run counter moves.
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return;
    line["name"] = request.get_param_value("name");
    const std::string reason = answer.value("reason", std::string());
    const std::string board = answer.value("board", std::string());
    if (response.status < 300) {
        line["run"] = answer.value("id", std::int64_t{0});
        line["board"] = board;
        line["place"] = answer.value("place", 0);
        if (answer.value("duplicate", false)) line["duplicate"] = true;
    } else {
        line["reason"] = reason;
    }
    metrics.runAnswered(response.status, board, reason);
}

}  // namespace

std::string routeOf(const std::string& method, const std::string& path) {
    static const std::regex Board(R"(/api/boards/[^/]+/[^/]+/[^/]+)");
    // At most 18 digits, which fit a signed 64-bit number; a longer id is counted as "other".
    static const std::regex Replay(R"(/api/runs/\d{1,18}/replay)");
    // The method matters for this path alone: a GET of it is "other", so addSubmission sees only
    // POSTs.
    if (path == "/api/runs" && method == "POST") return "/api/runs";
    if (path == "/" || path == "/healthz" || path == "/metrics") return path;
    if (std::regex_match(path, Board)) return "/api/boards/{mode}/{stage}/{variant}";
    if (std::regex_match(path, Replay)) return "/api/runs/{id}/replay";
    return "other";
}

void CountedConnections::enqueue(std::function<void()> connection) {
    // Counted before the hand-over, so a connection waiting for a thread is included and the
    // decrement cannot come first.
    metrics_.connectionOpened();
    inner_->enqueue([this, connection = std::move(connection)] {
        connection();
        metrics_.connectionClosed();
    });
}

void addObservability(httplib::Server& server, Metrics& metrics, std::function<std::size_t()> queueLength,
                      AddressOf addressOf) {
    server.Get("/metrics", [&metrics, queueLength](const httplib::Request&, httplib::Response& response) {
        response.set_content(metrics.text(queueLength()), "text/plain; version=0.0.4; charset=utf-8");
    });
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestBegan = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Never a header: the Authorization one holds a player's token.
    server.set_logger([&metrics, addressOf](const httplib::Request& request, const httplib::Response& response) {
        const double seconds = requestBegan == Clock::time_point{}
                                   ? 0
                                   : std::chrono::duration<double>(Clock::now() - requestBegan).count();
        // Cleared so that a later request on this thread, if answered without reaching the
        // pre-routing handler, logs 0 seconds and not the time since this one began.
        requestBegan = {};
        const std::string route = routeOf(request.method, request.path);
        metrics.requestDone(route, request.method, response.status, seconds);
        nlohmann::ordered_json line = {
            {"time", timeNow()}, {"address", addressOf(request)},       {"method", request.method},
            {"route", route},    {"path", request.path.substr(0, 200)}, {"status", response.status},
            {"seconds", seconds}};
        if (route == "/api/runs") addSubmission(line, request, response, metrics);
        // A path or name may hold bytes that are not UTF-8, and the cut at 200 bytes can split a
        // character: without the replace handler, dump would throw on these.
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
}

}  // namespace board
