/*
 * Turns an argument list into ServerOptions, for the real command line and for the settings file's
 * lines alike. parseServerOptions walks the arguments once, taking the switches alone and every
 * other option with the argument after it, and gives the value to a small parser that checks its
 * form and range. Values are stored as they are met, some before they are found to be out of
 * range, so the options are fit for use only when true is returned.
 */
#include "server_options.h"

#include <arpa/inet.h>

#include <charconv>

namespace board {

// The defaults and the names here are written by hand: a default changed in ServerOptions has to
// be changed in this text too, and the settings file's error message sends its reader here for the
// names.
const char* const ServerUsage =
    "usage: prismdash-server [OPTIONS]\n"
    "A leaderboard for prismdash that keeps a run only after playing its replay itself.\n"
    "\n"
    "  --listen HOST:PORT      where to answer (default 127.0.0.1:8080; port 0 takes a free one)\n"
    "  --database PATH|URL     an SQLite file (default ./board.sqlite) or a postgresql:// URL\n"
    "  --data DIR              the game's data folder (default: $PRISMDASH_DATA, ./data, the installed one)\n"
    "  --threads N             connections held at once (default 2048; more wait for a free thread, and\n"
    "                          while they wait, idle and slow connections are closed to make room)\n"
    "  --keep-alive SECONDS    how long an idle connection stays open (default 5; behind a load balancer,\n"
    "                          longer than its idle timeout)\n"
    "  --header-seconds N      a request's headers arrive within N seconds of its first byte (default 10)\n"
    "  --body-seconds N        and its body within N seconds more (default 60)\n"
    "  --per-address-connections N  connections open at once from one address (default 32)\n"
    "  --connections N         database connections (default 8)\n"
    "  --queue N               runs that may wait to be played (default 16; more are told to come back)\n"
    "  --longest-run MINUTES   the longest run taken (default 60)\n"
    "  --largest-replay KB     the largest replay taken (default 4096)\n"
    "  --per-address N         submissions a minute from one address (default 30, in bursts of up to 10)\n"
    "  --per-name N            submissions a minute for one name (default 12, in bursts of up to 10)\n"
    "  --trusted-proxy ADDR[,ADDR]  the load balancers' addresses: a request from one of them comes from\n"
    "                          the right-most X-Forwarded-For address that is not one of them; they are\n"
    "                          not held to the connections per address\n"
    "  --behind-proxy          every peer is a load balancer: the client is the right-most X-Forwarded-For\n"
    "                          address (kept for older settings; --trusted-proxy is safer)\n"
    "  --config FILE           the settings file, read before the command line, which wins (default\n"
    "                          /etc/prismdash/server.conf when it exists; none: no file): these options\n"
    "                          without their dashes, one 'name = value' a line, behind-proxy = yes or no\n"
    "  --help, --version\n"
    "\n"
    "  prismdash-server admin ...          hide and ban runs and names (admin --help)\n"
    "  prismdash-server backup ... OUT     copy an SQLite board while it runs (backup --help)\n"
    "  prismdash-server restore ...        a new board from a backup (restore --help)\n";

namespace {

// Accepts text only if the number fills it: from_chars stops at the first character it cannot use,
// so "12x" fails the end test, as do a leading space or '+'. A number too large for int fails
// through ec. One that parses but is out of range is still written to value, so "--threads 1"
// leaves 1 in the options and returns false.
bool parseWhole(const std::string& text, int smallest, int largest, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= smallest &&
           value <= largest;
}

// Unlike parseWhole, this leaves value untouched on failure. The smallest accepted is 1, so a
// deadline cannot be set to zero.
bool parseSeconds(const std::string& text, int largest, std::chrono::seconds& value) {
    int number = 0;
    if (!parseWhole(text, 1, largest, number)) return false;
    value = std::chrono::seconds(number);
    return true;
}

// Numeric addresses, as a peer's address is written: a name would have to be looked up, and may change.
bool parseAddresses(const std::string& text, std::vector<std::string>& addresses) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string address = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        // Written back as a peer's address is written, so that "::0001" is "::1".
        in6_addr parsed{};
        char canonical[INET6_ADDRSTRLEN] = {};
        // A colon occurs only in IPv6 addresses, so it picks the family. The in6_addr has room for
        // the smaller IPv4 form as well.
        const int family = address.find(':') == std::string::npos ? AF_INET : AF_INET6;
        if (inet_pton(family, address.c_str(), &parsed) != 1) return false;
        addresses.push_back(inet_ntop(family, &parsed, canonical, sizeof canonical));
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

bool parseListen(const std::string& text, ServerOptions& options) {
    // The last colon is the one before the port, since an IPv6 host has colons of its own:
    // "[::1]:8080" splits at 5 into "[::1]" and "8080", and the brackets are then taken off to
    // leave "::1". A colon at 0 would mean an empty host.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.host = host;
    return parseWhole(text.substr(colon + 1), 0, 65535, options.port);
}

}  // namespace

bool parseServerOptions(int argc, const char* const argv[], ServerOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        // An option handled without a value must also be in Switches in server_config.cpp.
        // Otherwise its "name = yes" line would arrive as two arguments, and "yes" would be read
        // here as an option of its own.
        if (option == "--behind-proxy") {
            options.connectionRules.everyPeerIsProxy = true;
            continue;
        }
        // The switches are dealt with above, so whatever is last in the list here lacks its value.
        // A last word without dashes, such as "serve", is reported as unknown instead.
        if (i + 1 >= argc) {
            error = "option " + option + (option.rfind("--", 0) == 0 ? " needs a value" : " is not known");
            return false;
        }
        // The next argument is taken whatever it looks like, even if it starts with "--"; the
        // increment keeps the loop from reading it again as an option.
        const std::string value = argv[++i];
        int number = 0;
        bool ok = true;
        if (option == "--listen") {
            ok = parseListen(value, options);
        } else if (option == "--database") {
            options.database = value;
            ok = !value.empty();
        } else if (option == "--config") {
            options.config = value;
            // Refusing an empty value keeps an empty config meaning that no --config was given,
            // which loadServerOptions relies on to try the default file.
            ok = !value.empty();
        } else if (option == "--data") {
            options.dataFolder = value;
            ok = !value.empty();
        } else if (option == "--threads") {
            ok = parseWhole(value, 2, 4096, options.threads);
        } else if (option == "--keep-alive") {
            ok = parseSeconds(value, 3600, options.connectionRules.idle);
        } else if (option == "--header-seconds") {
            ok = parseSeconds(value, 3600, options.connectionRules.headers);
        } else if (option == "--body-seconds") {
            ok = parseSeconds(value, 3600, options.connectionRules.body);
        } else if (option == "--per-address-connections") {
            ok = parseWhole(value, 1, 100000, options.connectionRules.perAddress);
        } else if (option == "--trusted-proxy") {
            ok = parseAddresses(value, options.connectionRules.trustedProxies);
        } else if (option == "--connections") {
            ok = parseWhole(value, 1, 256, options.connections);
        } else if (option == "--queue") {
            ok = parseWhole(value, 1, 100000, number);
            options.queue = static_cast<std::size_t>(number);
        } else if (option == "--longest-run") {
            ok = parseWhole(value, 1, 8 * 60, number);
            // Minutes to frames at 60 a second: the default 60 minutes is 216000 frames, and the
            // largest, 480, is 1728000, well within an int.
            options.limits.longestRunFrames = number * 60 * 60;
        } else if (option == "--largest-replay") {
            ok = parseWhole(value, 1, 64 * 1024, number);
            // Kilobytes to bytes: the largest value, 65536, gives 67108864.
            options.limits.largestReplayBytes = static_cast<std::size_t>(number) * 1024;
        } else if (option == "--per-address") {
            ok = parseWhole(value, 1, 1000000, number);
            options.limits.submissionsPerMinutePerAddress = number;
        } else if (option == "--per-name") {
            ok = parseWhole(value, 1, 1000000, number);
            options.limits.submissionsPerMinutePerName = number;
        } else {
            error = "option " + option + " is not known";
            return false;
        }
        if (!ok) {
            error = "bad value '" + value.substr(0, 80) + "' for " + option;
            return false;
        }
    }
    return true;
}

}  // namespace board
