#include "batch_fetch.h"

#include <utility>

#include "lookup/lookup_run.h"
#include "lookup/verification.h"
#include "net/page_fetch.h"
#include "platform/stop_requests.h"
#include "stop_flag.h"

namespace phrasecount::batch {

FetchResult VerificationWatch::Judge(const std::string& address, net::HttpResult answer) {
    blocked_ = false;
    if (answer && IsVerificationPage(answer->body)) {
        blocked_ = true;
        address_ = address;
        return Fail("the service asks for verification (" + std::string(kVerificationTitle) + ")");
    }
    if (!answer && !answer.error().location.empty() &&
        LeadsToVerification(answer.error().location)) {
        blocked_ = true;
        address_ = answer.error().location;
        return Fail("the server answered " + std::to_string(answer.error().status) +
                    ", to a verification page: " + answer.error().location);
    }
    return net::PageOf(std::move(answer));
}

SignalledFetch::SignalledFetch(VerificationWatch& watch) : watch_(watch) {
    client_.SetStopCheck([] { return StopRequests::Received() != 0; });
}

FetchResult SignalledFetch::Get(const std::string& address) {
    net::HttpResult answer = client_.Get(address);
    if (!answer && answer.error().stopped) {
        stopped_ = true;
        RequestStop();
        return net::PageOf(std::move(answer));
    }
    return watch_.Judge(address, std::move(answer));
}

}  // namespace phrasecount::batch
