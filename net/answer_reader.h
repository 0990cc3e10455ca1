#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "net/cookie_store.h"

namespace phrasecount::net {

struct AnswerLimits {
    std::size_t max_body_bytes;
    std::size_t max_header_line_bytes;
    std::size_t max_header_bytes;
};

// Judges the answers of one fetch line by line as they arrive, stores their cookies, and
// collects the body of a final 2xx answer. Each On... call returning false means "stop the
// transfer now"; failure() then says why.
class AnswerReader {
  public:
    // cookies may be null (cookies off); host and path are those of the request.
    AnswerReader(AnswerLimits limits, CookieStore* cookies, std::string host, std::string path);

    bool OnHeaderLine(std::string_view line);  // one line of any answer, with its line end
    bool OnBodyBytes(std::string_view bytes);

    long status() const { return status_; }
    bool accepted() const { return final_headers_done_; }  // a final 2xx without Location
    const std::string& failure() const { return failure_; }
    // The Location header of the last answer, as sent; empty when it had none.
    const std::string& location() const { return location_; }
    std::string& body() { return body_; }

  private:
    bool Fail(std::string reason);
    bool EndOfHeaders();

    AnswerLimits limits_;
    CookieStore* cookies_;
    std::string host_;
    std::string path_;

    std::size_t header_bytes_ = 0;
    bool expecting_status_line_ = true;
    bool final_headers_done_ = false;
    bool has_location_ = false;
    std::string location_;
    std::string content_length_;  // of this answer, as PlainLength gives it; empty: none yet
    bool bad_length_ = false;     // judged with the rest once the header block is in
    long status_ = 0;
    std::string failure_;
    std::string body_;
};

}  // namespace phrasecount::net
