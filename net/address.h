#pragma once

#include <optional>
#include <string>

namespace phrasecount::net {

// What the request needs from a query address, read by libcurl's own URL parser so that the
// Host header always names the host libcurl connects to.
struct Address {
    std::string host;         // as written in the address ("[::1]" for IPv6)
    std::string host_header;  // host, plus ":port" when the port is not 80
    std::string path;         // without the query; "/" when the address has none
};

// Nothing, with a readable reason in `error`, for anything but a plain http address without
// credentials (a user name would make libcurl add an Authorization header).
std::optional<Address> ParseAddress(const std::string& address, std::string& error);

}  // namespace phrasecount::net
