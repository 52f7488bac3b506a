/*
 * Checks server addresses and player names by plain text rules, without contacting anything. Each
 * check returns the first problem it meets, or an empty string when there is none, so the order of
 * the tests decides which message is shown.
 */
#include "records/online_rules.h"

namespace {

// Bytes beyond ASCII fail whether char is signed (negative) or unsigned (above 0x7E).
bool printable(char c) { return c >= 0x20 && c <= 0x7E; }

std::string_view schemeRest(std::string_view url) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.starts_with(scheme)) return url.substr(scheme.size());
    }
    return {};
}

}  // namespace

std::string serverAddressProblem(std::string_view url) {
    if (url.empty()) return "no server address is set";
    if (url.size() > LongestServerAddress)
        return "a server address has at most " + std::to_string(LongestServerAddress) + " characters";
    for (const char c : url) {
        if (!printable(c) || c == ' ') return "a server address has no spaces or control characters";
    }
    if (!url.starts_with("http://") && !url.starts_with("https://"))
        return "a server address starts with http:// or https://";
    const std::string_view rest = schemeRest(url);
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A leading colon is a port without a host; an @ would put a user name before it.
    if (host.empty() || host.front() == ':' || host.find('@') != std::string_view::npos)
        return "a server address names its host, as in http://example.org:8080";
    return "";
}

std::string playerNameProblem(std::string_view name) {
    if (name.size() < ShortestPlayerName || name.size() > LongestPlayerName)
        return "a player name has " + std::to_string(ShortestPlayerName) + " to " + std::to_string(LongestPlayerName) +
               " characters";
    for (const char c : name) {
        if (!printable(c)) return "a player name has letters, digits, punctuation and spaces only";
    }
    // The length test above guarantees that front and back exist.
    if (name.front() == ' ' || name.back() == ' ') return "a player name neither starts nor ends with a space";
    return "";
}

std::string serverOrigin(std::string_view url) {
    const std::string_view rest = schemeRest(url);
    if (rest.empty()) return "";
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::size_t originSize =
        url.size() - rest.size() + (hostEnd == std::string_view::npos ? rest.size() : hostEnd);
    return std::string(url.substr(0, originSize));
}
