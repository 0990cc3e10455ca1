#pragma once

#include <cstdint>
#include <string>

// What the program asks of the system's sockets library, which Windows keeps apart
// (Winsock) from the rest of the system.
namespace phrasecount {

// Whether the text is an IPv6 address as the system's own parser reads it (no zone, no
// brackets).
bool IsIpv6Address(const std::string& text);

// Whether bytes wait to be read on the socket; never waits for any.
bool SocketHasInput(std::intptr_t socket);

}  // namespace phrasecount
