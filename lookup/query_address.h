#pragma once

#include <string>
#include <string_view>

namespace phrasecount {

// The fixed query before the phrase: bs is the GBK of "头筹低开" in double quotes, f=8,
// and wd= takes the phrase. Upper-case escapes are part of the address the service sees.
inline constexpr std::string_view kQueryPathAndPrefix =
    "/s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd=";

// Every byte becomes "%XX" with upper-case hex: letters, digits and blanks included.
std::string EncodePhrase(std::string_view phrase);

// "http://" + host + the fixed path and query, ready for the encoded phrase.
std::string QueryPrefix(std::string_view search_host);

std::string QueryAddress(std::string_view search_host, std::string_view phrase);

}  // namespace phrasecount
