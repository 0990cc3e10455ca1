#pragma once

#include <string>

#include "lookup/elements.h"
#include "net/http_client.h"

// The batch's fetch: the window's request (the HTTP client's defaults), with the stop
// signals and the service's verification page told apart.
namespace phrasecount::batch {

// Tells the service's verification page, or a redirect to it, from the other answers:
// either fails the fetch, and where a person can answer it is kept. The request stays as
// it was; the program never tries to get past a verification.
class VerificationWatch {
  public:
    // The page, or why there is none.
    FetchResult Judge(const std::string& address, net::HttpResult answer);
    // Whether the last answer judged asked for verification.
    bool blocked() const { return blocked_; }
    // Where a person can answer the last verification met.
    const std::string& address() const { return address_; }

  private:
    bool blocked_ = false;
    std::string address_;
};

// Unlike the window's STOP, a stop signal ends the fetch in flight, and no other starts: the
// phrase it cut short is not recorded (a resumed run does it again), and the run ends at
// once.
class SignalledFetch final : public PageFetcher {
  public:
    explicit SignalledFetch(VerificationWatch& watch);
    FetchResult Get(const std::string& address) override;
    // Whether a stop signal ended a fetch.
    bool stopped() const { return stopped_; }

  private:
    net::HttpClient client_;
    VerificationWatch& watch_;
    bool stopped_ = false;
};

}  // namespace phrasecount::batch
