// What the server has done since it started, for Prometheus to scrape from
// /metrics: requests by route, runs kept and refused, the verification queue,
// database errors and open connections. Every call is safe from any thread.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace board {

// Cumulative buckets, as Prometheus keeps them.
class Histogram {
public:
    explicit Histogram(std::vector<double> upperBounds);
    void observe(double value);
    void write(std::string& out, const std::string& name, const std::string& labels) const;

private:
    std::vector<double> upperBounds_;
    std::vector<unsigned long long> counts_;  // one more than the bounds: +Inf
    double sum_ = 0;
};

class Metrics {
public:
    void requestDone(const std::string& route, const std::string& method, int status, double seconds);
    // Every answer to a submission: 201 kept, 200 a replay kept before, else refused for its reason.
    void runAnswered(int status, const std::string& board, const std::string& reason);
    void runPlayed(double waitedSeconds, double playedSeconds);
    void databaseError() { ++databaseErrors_; }
    void connectionOpened() { ++connectionsOpen_; }
    void connectionClosed() { --connectionsOpen_; }
    // The exposition text; the queue's length is read when scraped.
    std::string text(std::size_t queueLength) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, unsigned long long> requests_;  // by its labels
    std::map<std::string, Histogram> requestSeconds_;     // by route
    std::map<std::string, unsigned long long> kept_;      // by board
    std::map<std::string, unsigned long long> refused_;   // by reason
    unsigned long long duplicates_ = 0;
    Histogram verificationWait_{{0.01, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30, 60, 300}};
    Histogram verificationSeconds_{{0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30}};
    std::atomic<unsigned long long> databaseErrors_{0};
    std::atomic<long long> connectionsOpen_{0};
};

// A label's value as the exposition format quotes it.
std::string labelValue(const std::string& text);

}  // namespace board
