// A load on a running board over loopback: submitting clients send verified
// runs (each a new file) while reading clients fetch boards; reports read
// latencies, and checks that every request was answered and every kept run
// comes back byte for byte.
//   prismdash-load-bench PORT REPLAY [--submitters 50] [--readers 200] [--seconds 20] [--think-ms 100]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    int port = 0;
    std::string replay;
    int submitters = 50;
    int readers = 200;
    double seconds = 20;
    int thinkMs = 100;
};

struct Tally {
    std::mutex mutex;
    std::vector<double> readMs;
    std::vector<double> submitMs;
    std::vector<std::pair<long long, std::string>> kept;  // id, the file sent
    std::vector<std::string> namesKept;                   // submitters with at least one kept run
    std::atomic<long> unanswered{0};                      // no answer at all: the connection failed or timed out
    std::atomic<long> failed{0};                          // 5xx other than busy, or a refusal of a good run
    std::atomic<long> retried{0};                         // 503 busy or 429, sent again after Retry-After
};

std::string field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return "";
    std::size_t from = at + key.size();
    if (json[from] == '"') {
        const std::size_t end = json.find('"', from + 1);
        return json.substr(from + 1, end - from - 1);
    }
    std::size_t end = from;
    while (end < json.size() && json[end] != ',' && json[end] != '}') ++end;
    return json.substr(from, end - from);
}

void submitter(const Settings& settings, const std::string& base, int index, Clock::time_point until, Tally& tally) {
    httplib::Client client("127.0.0.1", settings.port);
    client.set_keep_alive(true);
    client.set_read_timeout(120, 0);
    const std::string name = "Load-" + std::to_string(index);
    std::string token;
    for (int n = 0; Clock::now() < until; ++n) {
        const std::string text = base + "# load " + std::to_string(index) + "-" + std::to_string(n) + "\n";
        // A name without a kept run sends no token: it is given one with its first kept run.
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        const auto start = Clock::now();
        auto result = client.Post(("/api/runs?name=" + name).c_str(), headers, text, "text/plain");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "submit: no answer (%s)\n", httplib::to_string(result.error()).c_str());
            ++tally.unanswered;
            continue;
        }
        if (result->status == 503 || result->status == 429) {
            ++tally.retried;
            std::this_thread::sleep_for(
                std::chrono::seconds(std::atoi(result->get_header_value("Retry-After").c_str())));
            // The server lets a connection idle that long go: the next try starts a new one.
            client.stop();
            continue;
        }
        // Every file is another copy of one run, played all the same: the first kept owns it, its
        // owner sending it again is given it again (201), anyone else is told whose it is (200).
        const bool copy = result->status == 200 && result->body.find("\"duplicate\":true") != std::string::npos;
        if (result->status != 201 && !copy) {
            std::fprintf(stderr, "submit %d: %s", result->status, result->body.c_str());
            ++tally.failed;
            continue;
        }
        std::lock_guard lock(tally.mutex);
        tally.submitMs.push_back(ms);
        if (copy || !token.empty()) continue;
        token = field(result->body, "token");
        tally.namesKept.push_back(name);
        tally.kept.emplace_back(std::atoll(field(result->body, "id").c_str()), text);
    }
}

void reader(const Settings& settings, int index, Clock::time_point until, Tally& tally) {
    static const char* const Boards[] = {"timeattack/1/normal", "timeattack/2/dark", "mugen/0/normal",
                                         "timeattack/3/normal"};
    httplib::Client client("127.0.0.1", settings.port);
    client.set_keep_alive(true);
    client.set_read_timeout(60, 0);  // a slow answer is counted as slow, not as lost
    std::vector<double> mine;
    for (int n = index; Clock::now() < until; ++n) {
        const auto start = Clock::now();
        auto result = client.Get((std::string("/api/boards/") + Boards[n % 4] + "?limit=20").c_str());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!result) {
            std::fprintf(stderr, "read: no answer (%s)\n", httplib::to_string(result.error()).c_str());
            ++tally.unanswered;
        } else if (result->status != 200) {
            ++tally.failed;
        } else {
            mine.push_back(ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.thinkMs));
    }
    std::lock_guard lock(tally.mutex);
    tally.readMs.insert(tally.readMs.end(), mine.begin(), mine.end());
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p / 100.0 * values.size()))];
}

// Every kept run is asked for again and must be the file that was sent, and
// every submitter with a kept run must be on the board.
long lostRuns(const Settings& settings, const Tally& tally) {
    httplib::Client client("127.0.0.1", settings.port);
    client.set_keep_alive(true);
    long lost = 0;
    for (const auto& [id, text] : tally.kept) {
        auto result = client.Get(("/api/runs/" + std::to_string(id) + "/replay").c_str());
        if (!result || result->status != 200 || result->body != text) ++lost;
    }
    auto board = client.Get("/api/boards/timeattack/1/normal?limit=100");
    for (const std::string& name : tally.namesKept) {
        if (!board || board->body.find("\"name\":\"" + name + "\"") == std::string::npos) {
            std::fprintf(stderr, "%s is missing from the board\n", name.c_str());
            ++lost;
        }
    }
    return lost;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs(
            "usage: prismdash-load-bench PORT REPLAY [--submitters N] [--readers N] [--seconds S] [--think-ms MS]\n",
            stderr);
        return 2;
    }
    Settings settings;
    settings.port = std::atoi(argv[1]);
    settings.replay = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (option == "--submitters") settings.submitters = static_cast<int>(value);
        if (option == "--readers") settings.readers = static_cast<int>(value);
        if (option == "--seconds") settings.seconds = value;
        if (option == "--think-ms") settings.thinkMs = static_cast<int>(value);
    }
    std::ifstream in(settings.replay, std::ios::binary);
    const std::string base((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tally tally;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings.seconds));
    std::vector<std::thread> clients;
    for (int i = 0; i < settings.submitters; ++i)
        clients.emplace_back(submitter, std::cref(settings), std::cref(base), i, until, std::ref(tally));
    for (int i = 0; i < settings.readers; ++i)
        clients.emplace_back(reader, std::cref(settings), i, until, std::ref(tally));
    for (std::thread& client : clients) client.join();
    const long lost = lostRuns(settings, tally);
    std::printf(
        "%d submitters, %d readers, %.0f s: %zu runs kept (submit p50 %.0f ms, p99 %.0f ms), %zu board reads "
        "(p50 %.2f ms, p99 %.2f ms, max %.2f ms), %ld busy/limited and sent again, %ld unanswered, %ld failed, "
        "%ld kept runs lost or missing from the board\n",
        settings.submitters, settings.readers, settings.seconds, tally.kept.size(), percentile(tally.submitMs, 50),
        percentile(tally.submitMs, 99), tally.readMs.size(), percentile(tally.readMs, 50), percentile(tally.readMs, 99),
        percentile(tally.readMs, 100), tally.retried.load(), tally.unanswered.load(), tally.failed.load(), lost);
    return tally.unanswered == 0 && tally.failed == 0 && lost == 0 ? 0 : 1;
}
