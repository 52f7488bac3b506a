// How the server holds a connection, in place of httplib's own loop. httplib
// gives a connection one thread for as long as it stays open, waits for each
// read on its own (10 s each, however many there are: a client sending a byte
// a second held its thread for ever), reads an over-limit body to its end and
// polls every idle connection a hundred times a second. Here each request has
// a deadline as a whole (one for its headers, one for its body), an address
// has only so many connections open, an idle or slow connection is the first
// to go while others wait for a thread, and an answer leaves in one write.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct ConnectionRules {
    std::chrono::seconds headers{10};  // from a request's first byte to the end of its headers
    std::chrono::seconds body{60};     // from there to the end of its body: 4 MB at 70 KB/s
    std::chrono::seconds idle{5};      // between the requests of a kept-alive connection
    std::size_t requestsPerConnection = 100;
    int perAddress = 32;  // connections open at once from one address, load balancers apart
    std::vector<std::string> trustedProxies;
    // --behind-proxy: any peer is a load balancer, trusted for one hop (and not held to the cap per address).
    bool everyPeerIsProxy = false;
};

class ConnectionGuard {
public:
    // crowded: true while connections wait for a thread. Then a connection
    // that is idle, or has been sending its headers for over a second, is
    // closed to make room.
    ConnectionGuard(ConnectionRules rules, std::function<bool()> crowded);

    // httplib's request handling, given a stream: what Server::process_request does.
    using Process = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;
    // Serves the connection's requests and closes it.
    void serve(int socket, const Process& process);

    // Called while answering a request: the connection is closed once the
    // answer is sent, whatever of the request is left unread.
    static void closeAfterAnswer();

    const ConnectionRules& rules() const { return rules_; }
    bool crowded() const { return crowded_(); }

private:
    bool admit(const std::string& address);
    void leave(const std::string& address);

    ConnectionRules rules_;
    std::function<bool()> crowded_;
    std::mutex mutex_;
    std::map<std::string, int> open_;  // connections per address
};

// The address a socket's peer connects from, as text ("127.0.0.1", "::1").
std::string peerAddress(int socket);

// The client behind a chain of proxies: the right-most address of the
// X-Forwarded-For lines (all of them, in order) that is not one of the trusted
// proxies, when the peer itself is one; else the peer. The entries left of it
// are the client's own word, never taken.
std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const ConnectionRules& rules);

}  // namespace board
