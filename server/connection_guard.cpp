/*
 * Holds one client connection on the calling thread, from admission to close. serve counts the
 * peer's address, then repeats three steps on a GuardedStream: wait for a request, let process
 * answer it, flush the answer. The stream carries one deadline that moves with the phase (idle,
 * headers, body), and its waits are cut into short slices so that crowding is noticed in between.
 * The count of open connections per address is shared between threads under a mutex. clientAddress
 * stands apart and finds the client named by forwarding headers.
 */
#include "connection_guard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace board {

namespace {

using Clock = std::chrono::steady_clock;
// Set once per flush, so partial sends do not renew it.
constexpr auto WriteWait = std::chrono::seconds(10);
// Under a crowd, a request still sending its headers after this gives way.
constexpr auto SlowHeaders = std::chrono::seconds(1);
// How often a waiting connection looks whether others wait for its thread.
constexpr auto Glance = std::chrono::milliseconds(250);
constexpr std::size_t OutputPiece = 64 * 1024;
// What is read of a body left unread before its connection closes, so that the answer is not lost to a reset.
constexpr std::size_t LargestDrain = 1024 * 1024;
constexpr auto LongestDrain = std::chrono::seconds(1);

// closeAfterAnswer is static and has no connection to name, so the request travels through the
// thread: it reaches serve only when made on the thread that runs process. serve clears it before
// and after a connection, because a thread may serve another one next.
thread_local bool closeRequested = false;

int millisUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // With 5 s left this gives 250, with 40 ms left 40, and past the deadline 0, which makes poll
    // return at once. A negative value would make poll wait without end.
    return static_cast<int>(std::clamp<long long>(left, 0, Glance.count()));
}

// Waits up to a slice of the time left; true when the socket has something (or has closed).
bool pollFor(int socket, short events, Clock::time_point deadline) {
    pollfd wanted{socket, events, 0};
    const int ready = ::poll(&wanted, 1, millisUntil(deadline));
    // An error or hang-up on the socket also counts as ready, and the recv or send that follows
    // reports it. An interrupted poll counts as not ready; callers loop and look at their deadline
    // again.
    return ready > 0;
}

// Input between start_ and end_ has been received but not yet handed out; output gathers in out_
// until flush. Call awaitRequest before reading each request, since it sets the deadline that
// reads obey.
class GuardedStream : public httplib::Stream {
public:
    GuardedStream(int socket, const ConnectionGuard& guard) : socket_(socket), guard_(guard) {}

    bool is_readable() const override { return start_ < end_ || waitReadable(); }
    bool is_writable() const override { return !failed_; }

    ssize_t read(char* bytes, std::size_t size) override {
        // An answer owed before the rest of the request (100 Continue) goes first.
        if (!flush()) return -1;
        // The socket is read only when the buffer is empty, so bytes of a following request that
        // came with this one stay here for the next awaitRequest.
        if (start_ == end_) {
            if (!waitReadable()) return -1;
            const ssize_t got = ::recv(socket_, in_.data(), in_.size(), 0);
            if (got <= 0) return got;
            start_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t given = std::min(size, end_ - start_);
        std::memcpy(bytes, in_.data() + start_, given);
        start_ += given;
        // Counted as bytes are handed out, not as they arrive: one recv can bring the headers and
        // part of the body together.
        noteHandedOut(bytes, given);
        return static_cast<ssize_t>(given);
    }

    // Kept until the answer is whole: httplib writes its headers and its body
    // apart, and two small writes wait for the client's delayed acknowledgement.
    ssize_t write(const char* bytes, std::size_t size) override {
        if (failed_) return -1;
        out_.append(bytes, size);
        if (out_.size() >= OutputPiece && !flush()) return -1;
        // Success here means buffered, not sent; a failed send shows up at a later flush.
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(true, ip, port); }
    socket_t socket() const override { return socket_; }

    // The wait before a request: idle, then its headers have their deadline from its first byte.
    bool awaitRequest() {
        inHeaders_ = true;
        lastBytes_ = 0;
        // Bytes left over from the previous read are already the next request, so there is no idle
        // wait and its header time starts now.
        if (start_ == end_) {
            deadline_ = Clock::now() + guard_.rules().idle;
            for (;;) {
                // An idle connection is the first to give way to those waiting for a thread.
                if (Clock::now() >= deadline_ || guard_.crowded()) return false;
                if (pollFor(socket_, POLLIN, deadline_)) break;
            }
        }
        began_ = Clock::now();
        deadline_ = began_ + guard_.rules().headers;
        return true;
    }

    bool flush() {
        const Clock::time_point deadline = Clock::now() + WriteWait;
        std::size_t sent = 0;
        while (!failed_ && sent < out_.size()) {
            if (Clock::now() >= deadline) {
                failed_ = true;
                break;
            }
            if (!pollFor(socket_, POLLOUT, deadline)) continue;
            const ssize_t wrote = ::send(socket_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
            // EAGAIN and EINTR are passing conditions and are tried again until the deadline;
            // other errors end the stream for good.
            if (wrote < 0 && errno != EAGAIN && errno != EINTR) failed_ = true;
            if (wrote > 0) sent += static_cast<std::size_t>(wrote);
        }
        // Emptied after a failure too: failed_ stays set, so later writes are refused and no
        // half-sent answer is resumed.
        out_.clear();
        return !failed_;
    }

private:
    bool waitReadable() const {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline_) return false;
            // Crowding cuts short the headers only; a body being received keeps its full deadline.
            if (inHeaders_ && guard_.crowded() && now - began_ > SlowHeaders) return false;
            if (pollFor(socket_, POLLIN, deadline_)) return true;
        }
    }

    // The headers end at the first blank line; from there the body has its own deadline.
    void noteHandedOut(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; inHeaders_ && i < size; ++i) {
            // The last four bytes are kept across calls, so a blank line split between two reads
            // is still found: after one read ends in CR LF CR, an LF opening the next completes
            // 0x0D0A0D0A. Bare LF LF is matched in the low 16 bits.
            lastBytes_ = (lastBytes_ << 8) | static_cast<unsigned char>(bytes[i]);
            if ((lastBytes_ & 0xFFFFFFFFu) == 0x0D0A0D0Au || (lastBytes_ & 0xFFFFu) == 0x0A0Au) {
                inHeaders_ = false;
                deadline_ = Clock::now() + guard_.rules().body;
            }
        }
    }

    void addressOf(bool local, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        if ((local ? ::getsockname(socket_, raw, &length) : ::getpeername(socket_, raw, &length)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
        if (ip.rfind("::ffff:", 0) == 0 && ip.find('.') != std::string::npos) ip.erase(0, 7);
    }

    int socket_;
    const ConnectionGuard& guard_;
    Clock::time_point began_ = Clock::now();
    // Already expired at the start, so a read before awaitRequest fails instead of waiting.
    Clock::time_point deadline_ = Clock::now();
    bool inHeaders_ = true;
    std::uint32_t lastBytes_ = 0;
    std::array<char, 16384> in_{};
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::string out_;
    bool failed_ = false;
};

// The answer goes out first; what the client still sends is read (a little) and dropped, then the connection closes.
void closeAfterSending(int socket) {
    ::shutdown(socket, SHUT_WR);
    const Clock::time_point deadline = Clock::now() + LongestDrain;
    std::array<char, 16384> dropped;
    std::size_t drained = 0;
    while (drained < LargestDrain && Clock::now() < deadline) {
        if (!pollFor(socket, POLLIN, deadline)) continue;
        const ssize_t got = ::recv(socket, dropped.data(), dropped.size(), 0);
        if (got <= 0) break;
        drained += static_cast<std::size_t>(got);
    }
}

// Sent straight to the socket without waiting, so a refused client cannot hold the thread.
void refuseCrowd(int socket) {
    const std::string body =
        "{\"error\":\"too many connections from this address; try again in a moment\",\"reason\":\"busy\"}\n";
    const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
        "X-Content-Type-Options: nosniff\r\nRetry-After: 5\r\nConnection: close\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Compares exact text: a proxy must be listed in the form peerAddress produces, and a range
// matches nothing.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    // For two spaces, "a b" and one space, first is 2 and the last non-blank is 4, so 3 characters
    // are taken.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ConnectionGuard::ConnectionGuard(ConnectionRules rules, std::function<bool()> crowded)
    : rules_(std::move(rules)), crowded_(std::move(crowded)) {}

void ConnectionGuard::closeAfterAnswer() { closeRequested = true; }

bool ConnectionGuard::admit(const std::string& address) {
    if (rules_.everyPeerIsProxy || contains(rules_.trustedProxies, address)) return true;
    std::lock_guard lock(mutex_);
    // A new address starts at 0. With a cap of 32, the 32nd connection finds 31 and gets in; the
    // 33rd finds 32 and is refused.
    int& open = open_[address];
    if (open >= rules_.perAddress) return false;
    ++open;
    return true;
}

void ConnectionGuard::leave(const std::string& address) {
    // The same test as in admit, so what was not counted there is not subtracted here.
    if (rules_.everyPeerIsProxy || contains(rules_.trustedProxies, address)) return;
    std::lock_guard lock(mutex_);
    const auto found = open_.find(address);
    // Dropping the entry at zero keeps the map from growing with past addresses.
    if (found != open_.end() && --found->second <= 0) open_.erase(found);
}

void ConnectionGuard::serve(int socket, const Process& process) {
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    const std::string address = peerAddress(socket);
    if (admit(address)) {
        GuardedStream stream(socket, *this);
        closeRequested = false;
        for (std::size_t left = rules_.requestsPerConnection; left > 0 && stream.awaitRequest(); --left) {
            bool closed = false;
            // On the last permitted request process is told that the connection will close, so the
            // answer can say so.
            const bool answered = process(stream, left == 1, closed);
            // flush comes first in the condition, so the answer is sent even when process reports
            // a failure or a close.
            if (!stream.flush() || !answered || closed || closeRequested) break;
        }
        if (closeRequested) closeAfterSending(socket);
        closeRequested = false;
        // Only on the admitted path, and after the drain: a connection being drained still counts
        // against its address.
        leave(address);
    } else {
        refuseCrowd(socket);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

std::string peerAddress(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    std::string ip = text;
    // An IPv4 peer on an IPv6 socket appears in mapped form; without its seven-character prefix it
    // has the same text as over IPv4, so counts and proxy lists match.
    if (ip.rfind("::ffff:", 0) == 0 && ip.find('.') != std::string::npos) ip.erase(0, 7);
    return ip;
}

std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const ConnectionRules& rules) {
    const std::vector<std::string>& trustedProxies = rules.trustedProxies;
    if (!rules.everyPeerIsProxy && !contains(trustedProxies, peer)) return peer;
    std::vector<std::string> chain;
    for (const std::string& line : forwardedFor) {
        std::size_t from = 0;
        for (std::size_t comma = line.find(',');; comma = line.find(',', from)) {
            // "a, b" gives "a" up to the comma, then the rest from index 2, trimmed to "b". An
            // empty line gives one empty entry.
            chain.push_back(trimmed(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    // Proxies append on the right, so the walk starts there. With "x, c, p" and p trusted, p is
    // skipped and c returned; x is never looked at.
    for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry) {
        // An empty entry breaks the chain of known hops, so nothing left of it is used and the
        // peer is the answer.
        if (entry->empty()) break;
        if (!contains(trustedProxies, *entry)) return *entry;
    }
    return peer;
}

}  // namespace board
