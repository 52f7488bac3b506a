// The server as its operator sees it: /metrics for Prometheus, and one JSON
// line on standard output for every request answered.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>

#include "metrics.h"

namespace board {

// The address a request is logged under: the client's, as the routes see it.
using AddressOf = std::function<std::string(const httplib::Request&)>;

// Adds GET /metrics and the access log. queueLength is read at each scrape.
void addObservability(httplib::Server& server, Metrics& metrics, std::function<std::size_t()> queueLength,
                      AddressOf addressOf);

// The route a path is counted under: the pattern, never the path itself, so
// that the labels stay few whatever clients ask for.
std::string routeOf(const std::string& method, const std::string& path);

// The server's own queue of connections, counting those open.
class CountedConnections : public httplib::TaskQueue {
public:
    CountedConnections(std::unique_ptr<httplib::TaskQueue> inner, Metrics& metrics)
        : inner_(std::move(inner)), metrics_(metrics) {}
    void enqueue(std::function<void()> connection) override;
    void shutdown() override { inner_->shutdown(); }

private:
    std::unique_ptr<httplib::TaskQueue> inner_;
    Metrics& metrics_;
};

}  // namespace board
