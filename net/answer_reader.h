#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/cookie_store.h"

namespace phrasecount::net {

struct AnswerLimits {
    std::size_t max_body_bytes;
    std::size_t max_header_line_bytes;
    std::size_t max_header_bytes;  // every head of one fetch together
};

// Reads the answers to one request from the bytes as they arrive: skips a 100 Continue,
// stores every answer's cookies, refuses whatever is not a final 2xx without Location, and
// frames the body. The framing is a strict HTTP/1.1 parser's (Boost.Beast), so that an
// answer another client on the path would frame differently is refused rather than guessed
// at; only LF-only line ends in the head are taken as CR LF.
class AnswerReader {
  public:
    enum class State { kNeedMore, kDone, kFailed };

    // cookies may be null (cookies off); host and path are those of the request.
    AnswerReader(AnswerLimits limits, CookieStore* cookies, std::string host, std::string path);
    ~AnswerReader();
    AnswerReader(const AnswerReader&) = delete;
    AnswerReader& operator=(const AnswerReader&) = delete;

    State Feed(std::string_view bytes);  // the next bytes of the connection
    State End();                         // the server closed the connection

    long status() const { return status_; }  // of the last answer whose status line came
    // The Location header of the last answer, as sent; empty when it had none.
    const std::string& location() const { return location_; }
    bool received_any() const { return received_any_; }
    const std::string& failure() const { return failure_; }
    std::string TakeBody();  // the final answer's body, once kDone
    // Whether the connection can carry the next request: the answer was framed by its
    // length or its chunks, no close was asked for, and nothing came after it.
    bool keeps_connection() const { return keeps_connection_; }

  private:
    struct Parser;

    State Process(std::string_view& input);
    std::size_t FindHeadEnd(std::string_view input);
    State TakeHead(std::string_view head);
    State TakeBody(std::string_view& input);
    State Fail(std::string reason);

    AnswerLimits limits_;
    CookieStore* cookies_;
    std::string host_;
    std::string path_;

    State state_ = State::kNeedMore;
    std::string pending_;  // bytes that wait for the rest of their head or chunk line
    // The head being read: how far it has been checked, line by line.
    std::size_t line_start_ = 0;
    bool first_line_ = true;
    bool bare_line_feeds_ = false;
    std::size_t earlier_heads_bytes_ = 0;
    std::unique_ptr<Parser> parser_;  // from the end of a final answer's head on

    long status_ = 0;
    std::string location_;
    bool received_any_ = false;
    bool keeps_connection_ = false;
    std::string failure_;
};

}  // namespace phrasecount::net
