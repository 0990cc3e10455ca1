#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/standin/answer.h"

namespace phrasecount::standin {

struct Request {
    std::string raw;             // every byte up to and including the empty line
    std::size_t connection = 0;  // 1 for the first accepted connection, and so on
    std::string Target() const;  // "/s?wd=..." from the request line
};

// Picks the answer to a request. Called on the server's thread.
using Responder = std::function<Answer(const Request&)>;

// A scripted HTTP server on 127.0.0.1 that plays the search service: one background thread,
// any number of connections, each answered by the script with raw bytes. On Boost.Asio, so
// that the same tests run on Windows. Requests end at
// their empty line (a GET has no body).
class StandIn {
  public:
    // port 0 picks a free port. Throws std::runtime_error when it cannot listen.
    explicit StandIn(Responder responder, std::uint16_t port = 0);
    // The answers in turn, one per request; once they are used up, a request gets its
    // connection closed without an answer.
    explicit StandIn(std::vector<Answer> queue, std::uint16_t port = 0);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Ends every connection, stalled ones included, and the thread. Never blocks on a client.
    void Stop();

    std::uint16_t port() const { return port_; }
    std::string Address(std::string_view target) const;  // "http://127.0.0.1:port" + target
    std::vector<std::string> requests() const;           // raw bytes, in arrival order
    // Off: requests are answered but not kept, so that a long run's memory is the client's.
    void KeepRequests(bool keep) { keep_requests_ = keep; }
    std::size_t connections() const { return connections_.load(); }
    // A connection idle for longer than this after an answer is closed (FIN) when its next
    // request comes, unanswered: what a server's keep-alive timer does when it runs out as
    // the request is on its way, every time rather than by a race. Zero (the default): no
    // such limit.
    void CloseIdleAfter(Millis keep_alive) { keep_alive_ms_ = keep_alive.count(); }

  private:
    struct Io;
    class Connection;
    void Accept();
    void Keep(const std::string& request);

    Responder responder_;
    std::unique_ptr<Io> io_;
    std::uint16_t port_ = 0;
    std::atomic<std::size_t> connections_{0};
    std::atomic<bool> keep_requests_{true};
    std::atomic<Millis::rep> keep_alive_ms_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace phrasecount::standin
