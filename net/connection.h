#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/name_lookup.h"
#include "platform/result.h"

namespace phrasecount::net {

// One TCP connection to the service, kept from fetch to fetch. Every wait ends by its
// deadline or as soon as the stop check says so (it is asked at least every 100 ms); the
// connection is then closed. Bytes that have come are taken before a deadline is judged,
// so that a process stopped and continued (or stalled otherwise) keeps what came meanwhile.
class Connection {
  public:
    using Clock = std::chrono::steady_clock;
    using StopCheck = std::function<bool()>;

    // Why a step ended without what it was for; the connection is closed then.
    struct Fault {
        enum Kind { kEnded, kTimedOut, kStopped, kFailed } kind = kFailed;
        std::string reason;  // the system's words when kFailed; what timed out when kTimedOut
    };
    using Status = Result<void, Fault>;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetStopCheck(StopCheck check) { stop_check_ = std::move(check); }
    void SetLookUp(LookUp look_up) { look_up_ = std::move(look_up); }

    // Whether a request may go out on the connection as it stands: open, and nothing waits
    // on it. Bytes no request asked for, or the server's close, make it unfit.
    bool Reusable() const;
    void Close();

    // host as in an address ("[::1]" for IPv6); the name is looked up here. The look-up
    // and each of the name's addresses get `each` of their own, all of it within
    // `deadline`. A further address is tried when the one before fails, or has not
    // answered within a quarter of a second while it goes on trying (RFC 8305), so that
    // one that does not answer (a broken IPv6 route, a full listener) costs little.
    Status Open(const std::string& host, const std::string& port, Clock::duration each,
                Clock::time_point deadline);
    Status Send(std::string_view bytes, Clock::time_point deadline);
    // The bytes that came next, at least one, valid until the next call; kEnded when the
    // server closed the connection.
    Result<std::string_view, Fault> Receive(Clock::time_point deadline);

  private:
    struct Io;
    std::unique_ptr<Io> io_;
    StopCheck stop_check_;
    LookUp look_up_ = SystemLookUp;
};

}  // namespace phrasecount::net
