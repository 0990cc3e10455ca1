#include "net/answer_reader.h"

#include <optional>
#include <utility>

#include "net/ascii.h"

namespace phrasecount::net {
namespace {

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// "HTTP/1.1 200 OK" -> 200; 0 when the line is not a status line.
long StatusOf(std::string_view line) {
    if (!line.starts_with("HTTP/")) return 0;
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    long code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// The value of a Content-Length line with leading zeros dropped ("0" for zero), or
// nothing when the line is not a plain decimal or a list of equal ones: libcurl would
// read "12, 35" as 12, "0x10" as 0 and "1 0" as 1, and frame the body by that guess.
std::optional<std::string> PlainLength(std::string_view value) {
    std::optional<std::string> length;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string_view::npos) comma = value.size();
        std::string_view item = Trim(value.substr(start, comma - start));
        if (item.empty()) return std::nullopt;
        for (char c : item) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        while (item.size() > 1 && item.front() == '0') item.remove_prefix(1);
        if (length && *length != item) return std::nullopt;
        length = std::string(item);
        start = comma + 1;
    }
    return length;
}

}  // namespace

AnswerReader::AnswerReader(AnswerLimits limits, CookieStore* cookies, std::string host,
                           std::string path)
    : limits_(limits), cookies_(cookies), host_(std::move(host)), path_(std::move(path)) {}

bool AnswerReader::Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
    return false;
}

bool AnswerReader::OnHeaderLine(std::string_view raw) {
    if (raw.size() > limits_.max_header_line_bytes) {
        return Fail("a header line is over " + std::to_string(limits_.max_header_line_bytes) +
                    " bytes");
    }
    header_bytes_ += raw.size();
    if (header_bytes_ > limits_.max_header_bytes) {
        return Fail("the headers are over " + std::to_string(limits_.max_header_bytes) + " bytes");
    }
    // Trailers of a chunked body come here too; nothing in them matters to us.
    if (final_headers_done_) return true;

    std::string_view line = TrimLineEnd(raw);
    if (expecting_status_line_) {
        expecting_status_line_ = false;
        has_location_ = false;
        location_.clear();
        content_length_.clear();
        bad_length_ = false;
        status_ = StatusOf(line);
        if (status_ == 0) return Fail("unreadable status line");
        return true;
    }
    if (line.empty()) return EndOfHeaders();

    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    std::string_view name = Trim(line.substr(0, colon));
    if (EqualsNoCase(name, "location")) {
        has_location_ = true;
        location_ = Trim(line.substr(colon + 1));
    } else if (EqualsNoCase(name, "content-length")) {
        const std::optional<std::string> length = PlainLength(line.substr(colon + 1));
        if (!length || (!content_length_.empty() && content_length_ != *length)) {
            bad_length_ = true;
        } else {
            content_length_ = *length;
        }
    } else if (EqualsNoCase(name, "set-cookie") && cookies_ != nullptr) {
        cookies_->Store(Trim(line.substr(colon + 1)), host_, path_, CookieStore::Clock::now());
    }
    return true;
}

// Judged only once the whole header block is in, so that every Set-Cookie of a refused
// answer is stored before the transfer stops.
bool AnswerReader::EndOfHeaders() {
    const std::string code = std::to_string(status_);
    if (bad_length_) return Fail("a malformed or conflicting Content-Length");
    if (has_location_) {
        return Fail("the server answered " + code + " with a Location header (not followed)");
    }
    if (status_ == 100) {
        expecting_status_line_ = true;
        return true;
    }
    if (status_ < 200) return Fail("interim answer " + code + " (only 100 is skipped)");
    if (status_ >= 300) return Fail("the server answered " + code);
    final_headers_done_ = true;
    return true;
}

bool AnswerReader::OnBodyBytes(std::string_view bytes) {
    if (!final_headers_done_) return Fail("body bytes before a final answer");
    if (bytes.size() > limits_.max_body_bytes - body_.size()) {
        return Fail("the body is over " + std::to_string(limits_.max_body_bytes) + " bytes");
    }
    body_.append(bytes);
    return true;
}

}  // namespace phrasecount::net
