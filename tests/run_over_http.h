#pragma once

// The lookup run with the real fetch behind it, for tests that need no toolkit: the
// window's other elements are the shared fakes (engine_fakes.h).
#include <string>
#include <vector>

#include "lookup/elements.h"
#include "net/http_client.h"
#include "net/page_fetch.h"
#include "tests/engine_fakes.h"

namespace phrasecount::testing_support {

// What the window's TIdHTTP does, minus Qt: the run's fetch over our HTTP client. Keeps
// every outcome so a test can tell which limit ended a fetch.
class HttpFetcher final : public PageFetcher {
  public:
    explicit HttpFetcher(net::HttpSettings settings) : client_(std::move(settings)) {}

    FetchResult Get(const std::string& address) override {
        FetchResult page = net::PageOf(client_.Get(address));
        outcomes.push_back(page ? FetchResult(std::string()) : Fail(page.error()));
        return page;
    }

    const net::CookieStore& cookies() const { return client_.cookies(); }

    std::vector<FetchResult> outcomes;  // bodies left out: some are megabytes

  private:
    net::HttpClient client_;
};

}  // namespace phrasecount::testing_support
