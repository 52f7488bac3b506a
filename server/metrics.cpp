/*
 * Counts what the server did and renders the totals as Prometheus text. requestDone, runAnswered
 * and runPlayed add to maps, a plain counter and histograms under one mutex; text takes the same
 * mutex and writes one metric family after another. Database errors and open connections are
 * atomics, changed without that lock. A Histogram has no lock of its own, so whoever calls it must
 * hold the mutex.
 */
#include "metrics.h"

#include <algorithm>
#include <cstdio>

namespace board {

namespace {

const std::vector<double> RequestBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

// Seventeen significant digits bring a double back exactly when it is read again, though 0.1 then
// prints as 0.10000000000000001. The longest results, such as -1.7976931348623157e+308, have 24
// characters and fit the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void header(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// Keys go through labelValue here, so the maps passed in hold them raw. requests_ holds finished
// label lists and must not come this way.
void counters(std::string& out, const char* name, const char* label,
              const std::map<std::string, unsigned long long>& values) {
    for (const auto& [key, count] : values)
        out += std::string(name) + "{" + label + "=\"" + labelValue(key) + "\"} " + std::to_string(count) + "\n";
}

}  // namespace

std::string labelValue(const std::string& text) {
    std::string quoted;
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c == '\n' ? 'n' : c;
    }
    return quoted;
}

// The bounds must ascend, since observe does a binary search on them. upperBounds_ is declared
// before counts_ and so is filled first: the size is taken from the member, not from the emptied
// argument.
Histogram::Histogram(std::vector<double> upperBounds)
    : upperBounds_(std::move(upperBounds)), counts_(upperBounds_.size() + 1, 0) {}

void Histogram::observe(double value) {
    // Finds the first bound not below the value. With bounds 1 and 2.5, the value 1 falls in
    // bucket 0, as le means at most, and 3 falls in bucket 2, the extra one past the bounds.
    const auto bucket = std::lower_bound(upperBounds_.begin(), upperBounds_.end(), value) - upperBounds_.begin();
    ++counts_[static_cast<std::size_t>(bucket)];
    sum_ += value;
}

void Histogram::write(std::string& out, const std::string& name, const std::string& labels) const {
    const std::string comma = labels.empty() ? "" : labels + ",";
    unsigned long long total = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        // counts_ keeps each bucket on its own; the running total makes them cumulative. Counts of
        // 2, 0 and 1 go out as 2, 2 and 3, and the last total is also the _count below.
        total += counts_[i];
        const std::string bound = i < upperBounds_.size() ? number(upperBounds_[i]) : "+Inf";
        out += name + "_bucket{" + comma + "le=\"" + bound + "\"} " + std::to_string(total) + "\n";
    }
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + number(sum_) + "\n";
    out += name + "_count" + braces + " " + std::to_string(total) + "\n";
}

void Metrics::requestDone(const std::string& route, const std::string& method, int status, double seconds) {
    const std::string labels = "route=\"" + labelValue(route) + "\",method=\"" + labelValue(method) + "\",status=\"" +
                               std::to_string(status) + "\"";
    std::lock_guard lock(mutex_);
    ++requests_[labels];
    // A histogram is made only for a route not seen before. Its key is the raw route, which text
    // passes through labelValue later.
    requestSeconds_.try_emplace(route, RequestBuckets).first->second.observe(seconds);
}

void Metrics::runAnswered(int status, const std::string& board, const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (status == 201) {
        ++kept_[board];
    } else if (status == 200) {
        ++duplicates_;
    } else {
        // The board matters only for a kept run, the reason only here.
        ++refused_[reason.empty() ? "unknown" : reason];
    }
}

void Metrics::runPlayed(double waitedSeconds, double playedSeconds) {
    std::lock_guard lock(mutex_);
    verificationWait_.observe(waitedSeconds);
    verificationSeconds_.observe(playedSeconds);
}

std::string Metrics::text(std::size_t queueLength) const {
    std::string out;
    // Held to the end, so the maps and histograms show one moment; the two atomics may still move
    // meanwhile.
    std::lock_guard lock(mutex_);
    header(out, "prismdash_http_requests_total", "counter", "Requests answered, by route, method and status.");
    for (const auto& [labels, count] : requests_)
        out += "prismdash_http_requests_total{" + labels + "} " + std::to_string(count) + "\n";
    header(out, "prismdash_http_request_duration_seconds", "histogram",
           "Time from a request's headers to its answer, by route.");
    for (const auto& [route, histogram] : requestSeconds_)
        histogram.write(out, "prismdash_http_request_duration_seconds", "route=\"" + labelValue(route) + "\"");
    header(out, "prismdash_runs_kept_total", "counter", "Runs played, found as claimed and kept, by board.");
    counters(out, "prismdash_runs_kept_total", "board", kept_);
    header(out, "prismdash_runs_refused_total", "counter", "Submissions refused, by reason.");
    counters(out, "prismdash_runs_refused_total", "reason", refused_);
    header(out, "prismdash_runs_duplicate_total", "counter", "Submissions of a replay kept before.");
    out += "prismdash_runs_duplicate_total " + std::to_string(duplicates_) + "\n";
    header(out, "prismdash_verification_queue_length", "gauge", "Runs waiting to be played.");
    out += "prismdash_verification_queue_length " + std::to_string(queueLength) + "\n";
    header(out, "prismdash_verification_wait_seconds", "histogram", "Time a run waited in the queue to be played.");
    verificationWait_.write(out, "prismdash_verification_wait_seconds", "");
    header(out, "prismdash_verification_seconds", "histogram", "Time spent playing one run.");
    verificationSeconds_.write(out, "prismdash_verification_seconds", "");
    header(out, "prismdash_database_errors_total", "counter", "Database transactions that failed.");
    out += "prismdash_database_errors_total " + std::to_string(databaseErrors_.load()) + "\n";
    header(out, "prismdash_connections_open", "gauge", "Client connections open, served or waiting for a thread.");
    out += "prismdash_connections_open " + std::to_string(connectionsOpen_.load()) + "\n";
    return out;
}

}  // namespace board
