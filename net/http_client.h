#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/cookie_store.h"
#include "net/name_lookup.h"
#include "platform/result.h"

namespace phrasecount::net {

// The request settings of every fetch, the window's and phrasecount-batch's alike (the
// defaults are the one place they are written), and the limits we chose so that a silent or
// hostile server cannot freeze the tool or exhaust its memory.
struct HttpSettings {
    std::string accept = "text/html, */*";
    std::string accept_encoding = "identity";
    std::string user_agent = "Mozilla/3.0 (compatible; Indy Library)";
    bool allow_cookies = true;
    // The name's look-up, and then each of its addresses, as they are tried in turn.
    std::chrono::milliseconds connect_timeout{15000};
    std::chrono::milliseconds stall_timeout{30000};   // no byte for this long
    std::chrono::milliseconds total_timeout{120000};  // the whole fetch
    std::size_t max_body_bytes = std::size_t{64} << 20;
    std::size_t max_header_line_bytes = 16 * 1024;
    std::size_t max_header_bytes = 256 * 1024;  // every header line of one fetch together
    LookUp look_up = SystemLookUp;              // the system's resolver, or a test's
};

// A final 2xx answer without Location.
struct HttpPage {
    long status = 0;
    std::string body;
};

// Why a fetch gave no page, and what came of it all the same.
struct HttpFailure {
    std::string reason{};    // readable
    long status = 0;         // status of the final answer, 0 when none was read
    std::string location{};  // the Location header of the final answer, never followed
    bool stopped = false;    // the stop check ended the fetch
};

using HttpResult = Result<HttpPage, HttpFailure>;

// One GET at a time, on the calling thread; the connection is kept for the next call.
class HttpClient {
  public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient();
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpSettings& settings();
    const CookieStore& cookies() const;

    // Asked at least every 100 ms while a fetch waits; true ends the fetch at once, with
    // nothing of it kept, and the next fetch does not start.
    void SetStopCheck(std::function<bool()> stop_check);

    // address is "http://host[:port]/path?query", sent as it stands.
    HttpResult Get(const std::string& address);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace phrasecount::net
