#include "query_address.h"

namespace phrasecount {

std::string EncodePhrase(std::string_view phrase) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(phrase.size() * 3);
    for (unsigned char byte : phrase) {
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

std::string QueryPrefix(std::string_view search_host) {
    std::string prefix = "http://";
    prefix += search_host;
    prefix += QueryPathAndPrefix;
    return prefix;
}

std::string QueryAddress(std::string_view search_host, std::string_view phrase) {
    return QueryPrefix(search_host) + EncodePhrase(phrase);
}

}  // namespace phrasecount
