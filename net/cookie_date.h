#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace phrasecount::net {

// The date of an Expires attribute, read the lenient way browsers read it (RFC 6265 5.1.1):
// "Wed, 09 Jun 2021 10:18:14 GMT", "Wednesday, 09-Jun-21 10:18:14 GMT" and asctime forms
// all pass. Nothing when a part is missing or out of range.
std::optional<std::chrono::sys_seconds> ParseCookieDate(std::string_view text);

}  // namespace phrasecount::net
