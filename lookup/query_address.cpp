#include "query_address.h"

#include "hex.h"

namespace phrasecount {

std::string EncodePhrase(std::string_view phrase) {
    std::string encoded;
    encoded.reserve(phrase.size() * 3);
    for (unsigned char byte : phrase) {
        encoded += '%';
        AppendHex(encoded, byte);
    }
    return encoded;
}

std::string QueryPrefix(std::string_view search_host) {
    std::string prefix = "http://";
    prefix += search_host;
    prefix += kQueryPathAndPrefix;
    return prefix;
}

std::string QueryAddress(std::string_view search_host, std::string_view phrase) {
    return QueryPrefix(search_host) + EncodePhrase(phrase);
}

}  // namespace phrasecount
