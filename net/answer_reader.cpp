#include "net/answer_reader.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstring>
#include <utility>

#include "text/ascii.h"

namespace phrasecount::net {

namespace http = boost::beast::http;
using boost::system::error_code;

struct AnswerReader::Parser : http::response_parser<http::string_body> {};

namespace {

// "HTTP/1.1 200 OK" -> 200; 0 for anything but HTTP/1.0 or 1.1 and a three-digit code.
long StatusOf(std::string_view line) {
    if (!line.starts_with("HTTP/1.1 ") && !line.starts_with("HTTP/1.0 ")) return 0;
    if (line.size() < 12 || (line.size() > 12 && line[12] != ' ' && line[12] != '\r')) return 0;
    long code = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code < 100 ? 0 : code;
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// The head with CR LF for every LF-only line end, as the parser takes lines.
std::string WithCrLf(std::string_view head) {
    std::string out;
    out.reserve(head.size() + head.size() / 16);
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r')) out += '\r';
        out += head[i];
    }
    return out;
}

bool IsTokenByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// A byte of a quoted-string after a backslash: tab, space, visible or above ASCII.
bool IsQuotableByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte != 0x7f);
}

// *( ";" token [ "=" ( token / quoted-string ) ] ), the extensions after a chunk's size.
bool WellFormedExtensions(std::string_view text) {
    std::size_t at = 0;
    auto token = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsTokenByte(text[at])) ++at;
        return at > start;
    };
    auto quoted = [&] {
        if (at >= text.size() || text[at] != '"') return false;
        while (++at < text.size()) {
            const char c = text[at];
            if (c == '"') {
                ++at;
                return true;
            }
            if (c == '\\' && ++at == text.size()) return false;
            if (!IsQuotableByte(text[at])) return false;
        }
        return false;
    };
    while (at < text.size()) {
        if (text[at++] != ';' || !token()) return false;
        if (at < text.size() && text[at] == '=') {
            ++at;
            if (!token() && !quoted()) return false;
        }
    }
    return true;
}

// Whether the parser waits for more where the chunk line in front of `rest` is already
// whole: its quoted-string reading runs past the line end when a quote is not closed.
// Only the last chunk may wait, for its trailers, and only when its line is well formed.
bool StuckOnAChunkLine(std::string_view rest) {
    if (rest.starts_with("\r\n")) rest.remove_prefix(2);  // the end of the chunk before
    const std::size_t newline = rest.find('\n');
    if (newline == std::string_view::npos) return false;
    std::string_view line = rest.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t size_end = line.find_first_not_of("0123456789abcdefABCDEF");
    const std::string_view size = line.substr(0, size_end);
    if (size.empty() || size.find_first_not_of('0') != std::string_view::npos) return true;
    return !WellFormedExtensions(line.substr(size.size()));
}

std::string Malformed(const error_code& error) {
    if (error == http::error::bad_content_length)
        return "a malformed or conflicting Content-Length";
    return "a malformed answer (" + error.message() + ")";
}

}  // namespace

AnswerReader::AnswerReader(AnswerLimits limits, CookieStore* cookies, std::string host,
                           std::string path)
    : limits_(limits), cookies_(cookies), host_(std::move(host)), path_(std::move(path)) {}

AnswerReader::~AnswerReader() = default;

AnswerReader::State AnswerReader::Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
    return State::kFailed;
}

AnswerReader::State AnswerReader::Feed(std::string_view bytes) {
    if (state_ != State::kNeedMore || bytes.empty()) return state_;
    received_any_ = true;
    std::string_view input = bytes;
    if (!pending_.empty()) {
        pending_.append(bytes);
        input = pending_;
    }
    state_ = Process(input);
    if (input.empty()) {
        pending_.clear();
    } else if (!pending_.empty() && input.data() >= pending_.data() &&
               input.data() < pending_.data() + pending_.size()) {
        pending_.erase(0, static_cast<std::size_t>(input.data() - pending_.data()));
    } else {
        pending_.assign(input);
    }
    return state_;
}

AnswerReader::State AnswerReader::End() {
    if (state_ != State::kNeedMore) return state_;
    if (!parser_) {
        state_ = Fail(received_any_ ? "the connection ended inside the headers"
                                    : "the server closed the connection without an answer");
        return state_;
    }
    // Only a body framed by neither length nor chunks ends with the connection.
    error_code error;
    parser_->put_eof(error);
    if (error) {
        state_ = Fail("the connection ended inside the body");
        return state_;
    }
    keeps_connection_ = false;
    state_ = State::kDone;
    return state_;
}

std::string AnswerReader::TakeBody() {
    return parser_ ? std::move(parser_->get().body()) : std::string();
}

AnswerReader::State AnswerReader::Process(std::string_view& input) {
    while (!parser_) {
        const std::size_t end = FindHeadEnd(input);
        if (!failure_.empty()) return State::kFailed;
        if (end == 0) return State::kNeedMore;
        const std::string_view head = input.substr(0, end);
        input.remove_prefix(end);
        earlier_heads_bytes_ += end;
        line_start_ = 0;
        first_line_ = true;
        if (TakeHead(head) == State::kFailed) return State::kFailed;
        bare_line_feeds_ = false;
    }
    return TakeBody(input);
}

// Checks the lines of the head at the start of `input` as far as they have come, and gives
// the head's length once its empty line is in; 0 while it is not (or it failed).
std::size_t AnswerReader::FindHeadEnd(std::string_view input) {
    while (line_start_ < input.size()) {
        const std::string_view rest = input.substr(line_start_);
        const std::size_t newline = rest.find('\n');
        const std::size_t line_bytes =
            newline == std::string_view::npos ? rest.size() : newline + 1;
        if (line_bytes > limits_.max_header_line_bytes) {
            Fail("a header line is over " + std::to_string(limits_.max_header_line_bytes) +
                 " bytes");
            return 0;
        }
        if (earlier_heads_bytes_ + line_start_ + line_bytes > limits_.max_header_bytes) {
            Fail("the headers are over " + std::to_string(limits_.max_header_bytes) + " bytes");
            return 0;
        }
        if (newline == std::string_view::npos) return 0;

        const std::string_view line = rest.substr(0, line_bytes);
        if (!line.ends_with("\r\n")) bare_line_feeds_ = true;
        line_start_ += line_bytes;
        if (first_line_) {
            first_line_ = false;
            status_ = StatusOf(line);
            if (status_ == 0) {
                Fail("unreadable status line");
                return 0;
            }
            continue;
        }
        if (WithoutLineEnd(line).empty()) return line_start_;
        // A folded line: the parser would join it to the line before, where another client
        // would take it as a line of its own.
        if (line.front() == ' ' || line.front() == '\t') {
            Fail("a malformed answer (a folded header line)");
            return 0;
        }
    }
    return 0;
}

AnswerReader::State AnswerReader::TakeHead(std::string_view head) {
    // Every Set-Cookie of every answer is stored, refused answers' included, before the
    // answer is judged: the service sets its cookies on redirects too.
    bool has_location = false;
    location_.clear();
    std::string encoding;  // every coding a Content-Encoding names but identity
    auto note_codings = [&](std::string_view value) {
        while (!value.empty()) {
            const std::size_t comma = value.find(',');
            const std::string_view coding = Trim(value.substr(0, comma));
            value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
            if (coding.empty() || EqualsNoCase(coding, "identity")) continue;
            if (!encoding.empty()) encoding += ", ";
            encoding += coding;
        }
    };
    for (std::size_t at = head.find('\n') + 1; at < head.size();) {
        const std::size_t next = head.find('\n', at) + 1;
        const std::string_view line = WithoutLineEnd(head.substr(at, next - at));
        at = next;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        if (EqualsNoCase(name, "location")) {
            has_location = true;
            location_ = Trim(line.substr(colon + 1));
        } else if (EqualsNoCase(name, "content-encoding")) {
            note_codings(line.substr(colon + 1));
        } else if (EqualsNoCase(name, "set-cookie") && cookies_ != nullptr) {
            cookies_->Store(Trim(line.substr(colon + 1)), host_, path_, CookieStore::Clock::now());
        }
    }

    const std::string normalized = bare_line_feeds_ ? WithCrLf(head) : std::string();
    const std::string_view framed = bare_line_feeds_ ? std::string_view(normalized) : head;
    parser_ = std::make_unique<Parser>();
    parser_->eager(true);
    parser_->header_limit(static_cast<std::uint32_t>(framed.size()));
    parser_->body_limit(limits_.max_body_bytes);
    error_code error;
    parser_->put(boost::asio::buffer(framed.data(), framed.size()), error);
    if (!error && !parser_->is_header_done()) error = http::error::partial_message;
    if (error == http::error::body_limit) {
        return Fail("the body is over " + std::to_string(limits_.max_body_bytes) + " bytes");
    }
    if (error) return Fail(Malformed(error));

    const std::string code = std::to_string(status_);
    if (has_location) {
        return Fail("the server answered " + code + " with a Location header (not followed)");
    }
    if (status_ == 100) {
        parser_.reset();  // the answer to the request follows
        return State::kNeedMore;
    }
    if (status_ < 200) return Fail("interim answer " + code + " (only 100 is skipped)");
    if (status_ >= 300) return Fail("the server answered " + code);
    // The page is the body as it came, never decoded: an encoded one would be taken for a
    // page without a count, although the request asked for none.
    if (!encoding.empty()) {
        return Fail("the server sent the page encoded (Content-Encoding: " + encoding +
                    "), not as asked (identity)");
    }
    return State::kNeedMore;
}

AnswerReader::State AnswerReader::TakeBody(std::string_view& input) {
    while (!parser_->is_done() && !input.empty()) {
        error_code error;
        const std::size_t used =
            parser_->put(boost::asio::buffer(input.data(), input.size()), error);
        input.remove_prefix(used);
        if (error == http::error::need_more || (!error && used == 0)) break;
        if (error == http::error::body_limit) {
            return Fail("the body is over " + std::to_string(limits_.max_body_bytes) + " bytes");
        }
        if (error) return Fail(Malformed(error));
    }
    if (!parser_->is_done() && parser_->chunked()) {
        if (StuckOnAChunkLine(input)) return Fail("a malformed answer (a malformed chunk line)");
        // Chunk lines and trailers wait here whole: bounded as a head is.
        if (input.size() > limits_.max_header_bytes) {
            return Fail("a chunk line or the trailers are over " +
                        std::to_string(limits_.max_header_bytes) + " bytes");
        }
    }
    if (!parser_->is_done()) return State::kNeedMore;
    keeps_connection_ = parser_->keep_alive() && input.empty();
    return State::kDone;
}

}  // namespace phrasecount::net
