#include "query_address.h"

#include "text/hex.h"

namespace phrasecount {

namespace {

// In place, into room made once: a phrase of megabytes makes an address three times its
// size, and growing or copying that again would cost more than the encoding.
void AppendEncoded(std::string& out, std::string_view phrase) {
    const std::size_t start = out.size();
    out.resize(start + phrase.size() * 3);
    char* at = out.data() + start;
    for (unsigned char byte : phrase) {
        *at++ = '%';
        at = WriteHex(at, byte);
    }
}

}  // namespace

std::string EncodePhrase(std::string_view phrase) {
    std::string encoded;
    AppendEncoded(encoded, phrase);
    return encoded;
}

std::string QueryPrefix(std::string_view search_host) {
    std::string prefix = "http://";
    prefix += search_host;
    prefix += kQueryPathAndPrefix;
    return prefix;
}

std::string QueryAddress(std::string_view search_host, std::string_view phrase) {
    std::string address = QueryPrefix(search_host);
    AppendEncoded(address, phrase);
    return address;
}

}  // namespace phrasecount
