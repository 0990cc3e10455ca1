#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace phrasecount {

inline constexpr std::string_view kDefaultSearchHost = "www.baidu.com";
inline constexpr const char* kSearchHostVariable = "SEARCH_HOST";

// A host name, an IPv4 address or a bracketed IPv6 address, optionally ":port" (1-65535).
// Anything else would change what the request line or the Host header says, or fail every
// fetch, so it is refused before any request.
// The host as it goes into the address, with ":port" when one was given; or why the value
// was refused.
using SearchHostSetting = Result<std::string>;

// `source` names where the value came from in the refusal's text.
SearchHostSetting ParseSearchHost(std::string_view value,
                                  std::string_view source = kSearchHostVariable);

// SEARCH_HOST from the environment, or the default host when it is unset or empty.
SearchHostSetting SearchHost();

}  // namespace phrasecount
