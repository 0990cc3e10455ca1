#pragma once

#include <string>

#include "lookup/elements.h"
#include "net/http_client.h"

// The window's HTTP client: owned by the window like its controls, one GET at a time on
// the user-interface thread, cookies kept in memory for the life of the program.
class TIdHTTP : public phrasecount::PageFetcher {
  public:
    phrasecount::FetchResult Get(const std::string& address) override;

  private:
    phrasecount::net::HttpClient client_;
};
