// Board requests through libcurl on one thread of their own. The game's frame only ever
// takes the lock to hand a request over or to look for an answer; the thread holds it
// for no longer than a copy.
#include <curl/curl.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/online.h"

namespace {

// A single mailbox joins the game's thread to the network thread. startOnlineRequest copies a
// request in and wakes serve, which runs perform with the lock released and leaves the answer;
// takeOnlineAnswer moves it out and frees the mailbox, so the mailbox carries one request at a
// time. exchangeOnline skips the mailbox and runs perform on the caller's own thread.
// stopOnlineThread sets givingUp so that a transfer under way breaks off, then joins the thread.
constexpr long ConnectSeconds = 5;
constexpr long WholeRequestSeconds = 30;
constexpr std::size_t LargestAnswer = 8 * 1024 * 1024;
constexpr std::size_t LargestBody = 8 * 1024 * 1024;

// The lock guards the flags, the request and the answer, but not thread, which only the starting
// and stopping calls touch; those belong on one thread. busy lasts from the hand-over until the
// answer is taken, haveRequest only until serve picks the request up.
struct Mailbox {
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    bool busy = false;
    bool haveRequest = false;
    bool haveAnswer = false;
    bool stopping = false;
    OnlineRequest request;
    OnlineAnswer answer;
};

Mailbox mailbox;
// Atomic because stillWanted reads it in the middle of a transfer, when serve does not hold the
// lock.
std::atomic<bool> givingUp{false};

std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    // A count other than bytes makes curl end the transfer with an error, so an oversized answer
    // becomes a problem text and not a cut-off body.
    if (body.size() + bytes > LargestAnswer) return 0;
    body.append(data, bytes);
    return bytes;
}

std::size_t noteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    constexpr std::string_view name = "retry-after:";
    if (line.size() > name.size()) {
        std::string lower(line.substr(0, name.size()));
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == name) {
            std::string_view value = line.substr(name.size());
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            int seconds = 0;
            // "Retry-After: 120" gives 120, as parsing stops at the line's end. The header may
            // also carry a date; from_chars then finds no leading digits and seconds stays 0.
            std::from_chars(value.data(), value.data() + value.size(), seconds);
            static_cast<OnlineAnswer*>(user)->retryAfterSeconds = seconds;
        }
    }
    return bytes;
}

// Shutting down, a request still under way is dropped at once.
int stillWanted(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return givingUp.load() ? 1 : 0; }

// dump would put quotes round a string, so strings are taken out directly; the number 3 becomes
// "3" and true becomes "true".
std::string plainValue(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

void flattenJson(OnlineAnswer& answer) {
    // With exceptions off, text that does not parse gives a discarded value, which the object test
    // below turns away.
    const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
    if (!json.is_object()) return;
    for (const auto& [key, value] : json.items()) {
        if (value.is_primitive()) answer.fields.emplace_back(key, plainValue(value));
        if (!value.is_array() || value.empty() || !value.front().is_object()) continue;
        for (const auto& [inner, innerValue] : value.front().items()) {
            if (innerValue.is_primitive()) answer.fields.emplace_back(key + ".0." + inner, plainValue(innerValue));
        }
    }
}

bool readBody(const std::string& path, std::string& body, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot read " + path;
        return false;
    }
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (body.size() > LargestBody) {
        problem = path + " is too large to send";
        return false;
    }
    return true;
}

// A few words a player understands, from curl's code and its own detail.
std::string whyUnanswered(CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return "the server cannot be reached (no one answers there)";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the server's host name is not known";
        case CURLE_OPERATION_TIMEDOUT:
            return "the server did not answer in time";
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "the server address is not a web address";
        default:
            return detail[0] != '\0' ? detail : curl_easy_strerror(code);
    }
}

OnlineAnswer perform(const OnlineRequest& request) {
    OnlineAnswer answer;
    std::string body;
    if (!request.bodyPath.empty() && !readBody(request.bodyPath, body, answer.problem)) return answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        answer.problem = "the network library could not start";
        return answer;
    }
    char detail[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    if (!request.bearer.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + request.bearer).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    // Keeps curl from using signals for its time-outs, which does not go with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, WholeRequestSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "prismdash");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    // Without this curl does not call stillWanted, and shutting down would wait for the transfer
    // to end.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stillWanted);
    if (!request.bodyPath.empty()) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl keeps only the pointer, so body has to outlive curl_easy_perform. The size is given
        // on its own because the bytes may contain zeros.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means that an answer came, not that the server agreed: a 404 arrives here with its
    // status and body.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        flattenJson(answer);
    } else {
        answer.problem = whyUnanswered(code, detail);
        answer.body.clear();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

void serve() {
    std::unique_lock<std::mutex> held(mailbox.lock);
    for (;;) {
        // The condition is tested before sleeping, so a request handed over before the thread gets
        // here is not missed.
        mailbox.wake.wait(held, [] { return mailbox.haveRequest || mailbox.stopping; });
        if (mailbox.stopping) return;
        const OnlineRequest request = std::move(mailbox.request);
        mailbox.haveRequest = false;
        held.unlock();
        OnlineAnswer answer = perform(request);
        held.lock();
        mailbox.answer = std::move(answer);
        mailbox.haveAnswer = true;
    }
}

void startThreadOnce() {
    if (mailbox.thread.joinable()) return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    mailbox.thread = std::thread(serve);
}

}  // namespace

bool onlineWorks() { return true; }

bool startOnlineRequest(const OnlineRequest& request) {
    startThreadOnce();
    // try_to_lock does not wait, so false can also mean that the thread holds the lock for a
    // moment; the caller may ask again.
    std::unique_lock<std::mutex> held(mailbox.lock, std::try_to_lock);
    if (!held.owns_lock() || mailbox.busy) return false;
    mailbox.busy = true;
    mailbox.request = request;
    mailbox.haveRequest = true;
    mailbox.haveAnswer = false;
    held.unlock();
    mailbox.wake.notify_one();
    return true;
}

bool takeOnlineAnswer(OnlineAnswer& answer) {
    std::unique_lock<std::mutex> held(mailbox.lock, std::try_to_lock);
    if (!held.owns_lock() || !mailbox.haveAnswer) return false;
    answer = std::move(mailbox.answer);
    mailbox.answer = OnlineAnswer{};
    mailbox.haveAnswer = false;
    // Only here does busy end, so an answer nobody takes keeps later calls of startOnlineRequest
    // returning false.
    mailbox.busy = false;
    return true;
}

OnlineAnswer exchangeOnline(const OnlineRequest& request) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return perform(request);
}

void stopOnlineThread() {
    if (!mailbox.thread.joinable()) return;
    givingUp = true;
    {
        const std::lock_guard<std::mutex> held(mailbox.lock);
        // Set under the lock, so serve cannot miss it between testing the condition and going to
        // sleep. A request not yet picked up is dropped.
        mailbox.stopping = true;
    }
    mailbox.wake.notify_one();
    mailbox.thread.join();
}
