#pragma once

#include <string>

#include "platform/result.h"

namespace phrasecount::net {

// What the request needs from a query address. The Host header names the host the
// connection goes to, and the request line carries the target as written.
struct Address {
    std::string host;         // as written in the address ("[::1]" for IPv6)
    std::string host_header;  // host, plus ":port" when the port is not 80
    std::string port;         // "80" when the address names none
    std::string path;         // without the query; "/" when the address has none
    std::string target;       // path and query, byte for byte as written: the request line's
};

// A readable reason for anything but a plain http address without credentials, or one whose
// bytes could not stand in a request line as they are.
Result<Address> ParseAddress(const std::string& address);

}  // namespace phrasecount::net
