#include "net/address.h"

#include <string_view>

#include "lookup/error_text.h"
#include "text/ascii.h"

namespace phrasecount::net {
namespace {

constexpr std::string_view kScheme = "http://";

// Spaces, control bytes and DEL would end or split the request line; a fragment is the
// reader's and never sent.
bool FitsARequestLine(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '#') return false;
    }
    return true;
}

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

// "host", "host:port", "[v6]" or "[v6]:port" into host and port; false when malformed.
bool SplitAuthority(std::string_view authority, std::string& host, std::string& port) {
    std::size_t host_end = authority.size();
    if (authority.starts_with('[')) {
        host_end = authority.find(']');
        if (host_end == std::string_view::npos || host_end < 2) return false;
        ++host_end;
    } else {
        host_end = authority.find(':');
        if (host_end == std::string_view::npos) host_end = authority.size();
    }
    host = std::string(authority.substr(0, host_end));
    const std::string_view rest = authority.substr(host_end);
    if (rest.empty()) return !host.empty();
    if (!rest.starts_with(':')) return false;
    const std::string_view digits = rest.substr(1);
    if (!AllDigits(digits) || digits.size() > 5 || std::stoul(std::string(digits)) > 65535)
        return false;
    port = std::to_string(std::stoul(std::string(digits)));
    return !host.empty();
}

}  // namespace

Result<Address> ParseAddress(const std::string& address) {
    const std::string_view text(address);
    if (text.size() < kScheme.size() || !EqualsNoCase(text.substr(0, kScheme.size()), kScheme))
        return Fail("not a plain http address: " + QuotedCut(address));
    if (!FitsARequestLine(text))
        return Fail("bad address " + QuotedCut(address) + ": a space, control byte or # in it");
    const std::string_view rest = text.substr(kScheme.size());
    const std::size_t authority_end = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authority_end);
    if (authority.find('@') != std::string_view::npos)
        return Fail("bad address " + QuotedCut(address) + ": credentials are not sent");
    Address out;
    std::string port;
    if (!SplitAuthority(authority, out.host, port))
        return Fail("bad address " + QuotedCut(address) + ": no host, or a malformed host or port");
    if (port.empty()) port = "80";
    out.host_header = out.host;
    if (port != "80") out.host_header += ":" + port;
    out.port = port;
    out.target = authority_end == std::string_view::npos ? "" : rest.substr(authority_end);
    if (!out.target.starts_with('/')) out.target.insert(0, "/");
    out.path = out.target.substr(0, out.target.find('?'));
    return out;
}

}  // namespace phrasecount::net
