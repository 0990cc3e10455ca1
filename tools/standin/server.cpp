#include "tools/standin/server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

namespace phrasecount::standin {
namespace {

// The few socket calls that differ between POSIX and Winsock, which also runs the stand-in
// in the Windows build's tests. A Winsock socket fits an int in practice.
#ifdef _WIN32
void StartSockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
void CloseSocket(int fd) { ::closesocket(static_cast<SOCKET>(fd)); }
int NonBlocking(SOCKET fd) {
    u_long on = 1;
    if (fd != INVALID_SOCKET) ::ioctlsocket(fd, FIONBIO, &on);
    return fd == INVALID_SOCKET ? -1 : static_cast<int>(fd);
}
int NewSocket(int type) { return NonBlocking(::socket(AF_INET, type, 0)); }
int AcceptFrom(int fd) { return NonBlocking(::accept(static_cast<SOCKET>(fd), nullptr, nullptr)); }
int PollSockets(std::vector<pollfd>& fds, int timeout) {
    return ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeout);
}
long long SendSome(int fd, const char* bytes, std::size_t size) {
    return ::send(static_cast<SOCKET>(fd), bytes,
                  static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
}
bool WouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
bool Interrupted() { return WSAGetLastError() == WSAEINTR; }
void EndSending(int fd) { ::shutdown(static_cast<SOCKET>(fd), SD_SEND); }
void ResetOnClose(int fd) {
    linger abort{1, 0};
    ::setsockopt(static_cast<SOCKET>(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&abort),
                 sizeof abort);
}
// No pipes for WSAPoll: a loopback datagram socket connected to itself wakes the loop.
bool MakeWaker(int (&fds)[2]) {
    const int fd = NewSocket(SOCK_DGRAM);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) CloseSocket(fd);
        return false;
    }
    fds[0] = fd;
    fds[1] = -1;  // only [0]: it sends to itself
    return true;
}
void Wake(const int (&fds)[2]) {
    const char byte = 1;
    ::send(static_cast<SOCKET>(fds[0]), &byte, 1, 0);
}
#else
void StartSockets() {}
void CloseSocket(int fd) { ::close(fd); }
int NewSocket(int type) { return ::socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }
int AcceptFrom(int fd) { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); }
int PollSockets(std::vector<pollfd>& fds, int timeout) {
    return ::poll(fds.data(), fds.size(), timeout);
}
long long SendSome(int fd, const char* bytes, std::size_t size) {
    return ::send(fd, bytes, size, MSG_NOSIGNAL);
}
bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }
bool Interrupted() { return errno == EINTR; }
void EndSending(int fd) { ::shutdown(fd, SHUT_WR); }
void ResetOnClose(int fd) {
    linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}
bool MakeWaker(int (&fds)[2]) { return ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0; }
void Wake(const int (&fds)[2]) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(fds[1], &byte, 1);
}
#endif

using Clock = std::chrono::steady_clock;

// A client that never ends its request must not make us buffer without end.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

pollfd Watch(int fd, short events) {
    pollfd watch{};
    watch.fd = static_cast<decltype(watch.fd)>(fd);
    watch.events = events;
    return watch;
}

Responder FromQueue(std::vector<Answer> queue) {
    auto pending = std::make_shared<std::deque<Answer>>(queue.begin(), queue.end());
    return [pending](const Request&) {
        if (pending->empty()) return Answer().Close();
        Answer next = std::move(pending->front());
        pending->pop_front();
        return next;
    };
}

}  // namespace

std::string Request::Target() const {
    std::size_t first = raw.find(' ');
    if (first == std::string::npos) return {};
    std::size_t second = raw.find(' ', first + 1);
    if (second == std::string::npos) return {};
    return raw.substr(first + 1, second - first - 1);
}

struct StandIn::Connection {
    int fd = -1;
    std::size_t id = 0;
    std::string in;
    std::optional<Answer> answer;
    std::size_t step = 0;
    std::size_t offset = 0;
    bool waiting = false;  // a Wait or Drip pause is running until `wake`
    Clock::time_point wake;
    bool blocked = false;  // the socket took no more bytes: wait for POLLOUT
    bool dead = false;

    ~Connection() {
        if (fd >= 0) CloseSocket(fd);
    }
    const Answer::Step* Current() const {
        if (!answer || step >= answer->steps().size()) return nullptr;
        return &answer->steps()[step];
    }
    void Next() {
        ++step;
        offset = 0;
        waiting = false;
    }
};

StandIn::StandIn(std::vector<Answer> queue, std::uint16_t port)
    : StandIn(FromQueue(std::move(queue)), port) {}

StandIn::StandIn(Responder responder, std::uint16_t port) : responder_(std::move(responder)) {
    StartSockets();
    listen_fd_ = NewSocket(SOCK_STREAM);
    if (listen_fd_ < 0) throw std::runtime_error("stand-in: no socket");
#ifndef _WIN32  // on Windows it would let another socket take the port from us
    int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 64) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        !MakeWaker(wake_fds_)) {
        int err = errno;
        CloseSocket(listen_fd_);
        throw std::runtime_error("stand-in: cannot listen on 127.0.0.1:" + std::to_string(port) +
                                 ": " + std::to_string(err));
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

StandIn::~StandIn() { Stop(); }

void StandIn::Stop() {
    if (!stopping_.exchange(true)) Wake(wake_fds_);
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&listen_fd_, &wake_fds_[0], &wake_fds_[1]}) {
        if (*fd >= 0) CloseSocket(*fd);
        *fd = -1;
    }
}

std::string StandIn::Address(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> StandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void StandIn::Run() {
    std::vector<std::unique_ptr<Connection>> conns;
    std::vector<pollfd> fds;
    while (!stopping_.load()) {
        const auto now = Clock::now();
        int timeout = -1;
        fds.assign({Watch(wake_fds_[0], POLLIN), Watch(listen_fd_, POLLIN)});
        for (const auto& c : conns) {
            short events = c->in.size() < kMaxRequestBytes ? POLLIN : 0;
            if (c->blocked) events |= POLLOUT;
            fds.push_back(Watch(c->fd, events));
            if (c->waiting) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(c->wake - now).count();
                int ms = left < 0 ? 0 : static_cast<int>(left);
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        if (PollSockets(fds, timeout) < 0 && !Interrupted()) break;
        if (stopping_.load()) break;

        if (fds[1].revents & POLLIN) {
            int fd = AcceptFrom(listen_fd_);
            if (fd >= 0) {
                auto c = std::make_unique<Connection>();
                c->fd = fd;
                c->id = ++connections_;
                conns.push_back(std::move(c));
            }
        }
        for (std::size_t i = 0; i < conns.size(); ++i) {
            Connection& c = *conns[i];
            const short revents = i + 2 < fds.size() ? fds[i + 2].revents : short{0};
            if (revents & POLLOUT) c.blocked = false;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[16384];
                for (;;) {
                    const auto n = ::recv(c.fd, buf, sizeof buf, 0);
                    if (n > 0) {
                        c.in.append(buf, static_cast<std::size_t>(n));
                        if (c.in.size() >= kMaxRequestBytes) break;
                        continue;
                    }
                    // The client has gone: nobody is left to read what we would send.
                    if (n == 0 || (!WouldBlock() && !Interrupted())) {
                        c.dead = true;
                    }
                    break;
                }
            }
            if (!c.dead) Advance(c);
        }
        std::erase_if(conns, [](const auto& c) { return c->dead; });
    }
    conns.clear();
}

void StandIn::Advance(Connection& c) {
    for (;;) {
        if (!c.answer) {
            std::size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (c.in.size() >= kMaxRequestBytes) c.dead = true;
                return;
            }
            Request request{c.in.substr(0, end + 4), c.id};
            c.in.erase(0, end + 4);
            if (keep_requests_) {
                std::lock_guard lock(mutex_);
                requests_.push_back(request.raw);
            }
            try {
                c.answer = responder_(request);
            } catch (...) {
                c.answer = Answer().Close();
            }
            c.step = 0;
            c.offset = 0;
            c.waiting = false;
        }
        const Answer::Step* step = c.Current();
        if (step == nullptr) {
            c.answer.reset();  // kept alive: on to the next request
            continue;
        }
        const auto now = Clock::now();
        switch (step->kind) {
            case Answer::Kind::kSend:
            case Answer::Kind::kDrip: {
                const std::string& bytes = *step->bytes;
                if (c.offset == bytes.size()) {
                    c.Next();
                    continue;
                }
                const bool drip = step->kind == Answer::Kind::kDrip;
                if (drip && c.waiting && now < c.wake) return;
                std::size_t want = drip ? 1 : bytes.size() - c.offset;
                const long long n = SendSome(c.fd, bytes.data() + c.offset, want);
                if (n < 0) {
                    if (WouldBlock()) {
                        c.blocked = true;
                    } else if (!Interrupted()) {
                        c.dead = true;
                    }
                    return;
                }
                c.offset += static_cast<std::size_t>(n);
                if (drip && c.offset < bytes.size()) {
                    c.waiting = true;
                    c.wake = now + step->gap;
                    return;
                }
                continue;
            }
            case Answer::Kind::kWait:
                if (!c.waiting) {
                    c.waiting = true;
                    c.wake = now + step->gap;
                }
                if (now < c.wake) return;
                c.Next();
                continue;
            case Answer::Kind::kStall:
                return;
            case Answer::Kind::kClose:
                EndSending(c.fd);
                c.dead = true;
                return;
            case Answer::Kind::kReset: {
                ResetOnClose(c.fd);
                c.dead = true;
                return;
            }
        }
    }
}

}  // namespace phrasecount::standin
