// Talking to a board server over HTTP, on a thread of the platform's own: the game hands a
// request over and picks its answer up in a later frame, never waiting on the network.
// Chosen at link time: libcurl in the desktop game; elsewhere (the headless player, the
// web and Windows builds) every request answers at once that this build has no network.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct OnlineRequest {
    std::string url;
    std::string bearer;    // sent as "Authorization: Bearer ..." when not empty
    std::string bodyPath;  // a POST of this file's bytes; empty: a GET
};

struct OnlineAnswer {
    int status = 0;             // the HTTP status; 0 when no answer came
    std::string problem;        // why no answer came (refused, no such host, a time-out), in a few words
    int retryAfterSeconds = 0;  // the answer's Retry-After, when it has one
    std::string body;
    // A JSON answer's plain values as text: the top level's by name, the first element of an
    // array of objects as "entries.0.replay" and so on. Empty when the body is no JSON object.
    std::vector<std::pair<std::string, std::string>> fields;

    std::string field(const std::string& name) const {
        for (const auto& [key, value] : fields) {
            if (key == name) return value;
        }
        return {};
    }
};

bool onlineWorks();  // false in a build without a network
// Starts the request on the online thread; false while the one before is under way.
bool startOnlineRequest(const OnlineRequest& request);
// True once, with the answer, when the request started last has finished; never waits.
bool takeOnlineAnswer(OnlineAnswer& answer);
// The same request, waited for: before the game's frames start (--ghost URL), never in one.
OnlineAnswer exchangeOnline(const OnlineRequest& request);
// At shutdown: a request under way is given up and the thread ends.
void stopOnlineThread();
