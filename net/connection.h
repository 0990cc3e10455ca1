#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace phrasecount::net {

// One TCP connection to the service, kept from fetch to fetch. Every wait ends by its
// deadline or as soon as the stop check says so (it is asked at least every 100 ms); the
// connection is then closed.
class Connection {
  public:
    using Clock = std::chrono::steady_clock;
    using StopCheck = std::function<bool()>;

    // Why a step ended without what it was for; the connection is closed then.
    struct Fault {
        enum Kind { kEnded, kTimedOut, kStopped, kFailed } kind = kFailed;
        std::string reason;  // the system's words, when kFailed
    };
    using Status = Result<void, Fault>;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetStopCheck(StopCheck check) { stop_check_ = std::move(check); }

    // Whether a request may go out on the connection as it stands: open, and nothing waits
    // on it. Bytes no request asked for, or the server's close, make it unfit.
    bool Reusable() const;
    void Close();

    // host as in an address ("[::1]" for IPv6); the name is resolved here.
    Status Open(const std::string& host, const std::string& port, Clock::time_point deadline);
    Status Send(std::string_view bytes, Clock::time_point deadline);
    // The bytes that came next, at least one, valid until the next call; kEnded when the
    // server closed the connection.
    Result<std::string_view, Fault> Receive(Clock::time_point deadline);

  private:
    struct Io;
    std::unique_ptr<Io> io_;
    StopCheck stop_check_;
};

}  // namespace phrasecount::net
