#include "search_host.h"

#include <cstdlib>
#include <string>

#include "platform/network.h"
#include "text/hex.h"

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
            AppendEscapedByte(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

Failure<std::string> Refuse(std::string_view source, std::string_view value, std::string_view why) {
    return Fail(std::string(source) + " " + Quoted(value) + " is not a host name " +
                "with an optional :port (" + std::string(why) + ")");
}

}  // namespace

namespace {

Result<void> PortProblem(std::string_view port) {
    if (port.empty()) return Fail("the port is empty");
    if (port.size() > 5) return Fail("the port is out of range");
    long number = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return Fail("the port is not a number");
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return Fail("the port is out of range");
    return {};
}

// "[" IPv6 address "]", the address as the system's own parser reads it (no zone).
Result<void> Ipv6Problem(std::string_view literal) {
    if (literal.size() < 4 || literal.back() != ']')
        return Fail("the IPv6 address is not closed by ']'");
    if (!IsIpv6Address(std::string(literal.substr(1, literal.size() - 2))))
        return Fail("the IPv6 address is malformed");
    return {};
}

Result<void> HostNameProblem(std::string_view name) {
    if (name.empty()) return Fail("the host is empty");
    if (name.size() > 253) return Fail("the host is too long");
    for (char c : name) {
        if (!IsHostByte(c)) return Fail("only letters, digits, '-' and '.' may name a host");
    }
    if (name.front() == '.' || name.front() == '-' || name.find("..") != std::string_view::npos)
        return Fail("the host name is malformed");
    return {};
}

}  // namespace

SearchHostSetting ParseSearchHost(std::string_view value, std::string_view source) {
    std::string_view name = value;
    Result<void> problem;
    if (!value.empty() && value.front() == '[') {
        const auto close = value.find(']');
        name = value.substr(0, close == std::string_view::npos ? value.size() : close + 1);
        problem = Ipv6Problem(name);
    } else {
        name = value.substr(0, value.find(':'));
        problem = HostNameProblem(name);
    }
    if (problem && name.size() < value.size()) {
        if (value[name.size()] != ':')
            problem = Fail("only a :port may follow the host");
        else
            problem = PortProblem(value.substr(name.size() + 1));
    }
    if (!problem) return Refuse(source, value, problem.error());
    return std::string(value);
}

SearchHostSetting SearchHost() {
    const char* value = std::getenv(kSearchHostVariable);
    // `SEARCH_HOST= program` sets it empty, which a shell user means as not set.
    if (value == nullptr || *value == '\0') return ParseSearchHost(kDefaultSearchHost);
    return ParseSearchHost(value);
}

}  // namespace phrasecount
