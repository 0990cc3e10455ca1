#include "network.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace phrasecount {

bool IsIpv6Address(const std::string& text) {
    unsigned char address[16];
    return inet_pton(AF_INET6, text.c_str(), address) == 1;
}

bool SocketHasInput(std::intptr_t socket) {
#ifdef _WIN32
    WSAPOLLFD waiting{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    return ::WSAPoll(&waiting, 1, 0) > 0;
#else
    pollfd waiting{static_cast<int>(socket), POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
#endif
}

}  // namespace phrasecount
