// A build without a network: every request is answered at once, with the reason.
#include "platform/online.h"

namespace {

OnlineAnswer unanswered() {
    OnlineAnswer answer;
    answer.problem = "this build of the game has no network";
    return answer;
}

bool pending = false;

}  // namespace

bool onlineWorks() { return false; }

bool startOnlineRequest(const OnlineRequest&) {
    pending = true;
    return true;
}

bool takeOnlineAnswer(OnlineAnswer& answer) {
    if (!pending) return false;
    pending = false;
    answer = unanswered();
    return true;
}

OnlineAnswer exchangeOnline(const OnlineRequest&) { return unanswered(); }

void stopOnlineThread() { pending = false; }
