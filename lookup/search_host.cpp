#include "search_host.h"

#include <cstdlib>

namespace phrasecount {
namespace {

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

SearchHostSetting Refuse(std::string_view value, std::string_view why) {
    SearchHostSetting setting;
    setting.error = std::string(SearchHostVariable) + " " + Quoted(value) + " is not a host name " +
                    "with an optional :port (" + std::string(why) + ")";
    return setting;
}

}  // namespace

SearchHostSetting ParseSearchHost(std::string_view value) {
    std::string_view name = value;
    std::string_view port;
    if (auto colon = value.find(':'); colon != std::string_view::npos) {
        name = value.substr(0, colon);
        port = value.substr(colon + 1);
        if (port.empty()) return Refuse(value, "the port is empty");
        if (port.size() > 5) return Refuse(value, "the port is out of range");
        long number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return Refuse(value, "the port is not a number");
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return Refuse(value, "the port is out of range");
    }
    if (name.empty()) return Refuse(value, "the host is empty");
    if (name.size() > 253) return Refuse(value, "the host is too long");
    for (char c : name) {
        if (!IsHostByte(c))
            return Refuse(value, "only letters, digits, '-' and '.' may name a host");
    }
    if (name.front() == '.' || name.front() == '-' || name.find("..") != std::string_view::npos)
        return Refuse(value, "the host name is malformed");
    SearchHostSetting setting;
    setting.host = std::string(value);
    return setting;
}

SearchHostSetting SearchHost() {
    const char* value = std::getenv(SearchHostVariable);
    if (value == nullptr) return ParseSearchHost(DefaultSearchHost);
    return ParseSearchHost(value);
}

}  // namespace phrasecount
