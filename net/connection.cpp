#include "net/connection.h"

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <optional>

#include "net/ascii.h"
#include "platform/network.h"

namespace phrasecount::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr Connection::Clock::duration kStopCheckEvery = std::chrono::milliseconds(100);

struct Connection::Io {
    asio::io_context context{1};
    tcp::resolver resolver{context};
    tcp::socket socket{context};
    std::array<char, 64 * 1024> buffer{};

    // Runs the started operation until its handler has set `done`, closing the socket when
    // the deadline passes or the stop check says so; the operation then ends aborted, and
    // which of the two ended it is returned.
    std::optional<Fault::Kind> RunUntil(const bool& done, Clock::time_point deadline,
                                        const StopCheck& stop) {
        context.restart();
        std::optional<Fault::Kind> ended;
        while (!done) {
            if (!ended) {
                if (stop && stop()) {
                    ended = Fault::kStopped;
                } else if (Clock::now() >= deadline) {
                    ended = Fault::kTimedOut;
                }
                if (ended) {
                    resolver.cancel();
                    error_code ignored;
                    socket.close(ignored);
                }
            }
            const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
            context.run_one_for(!ended ? std::min(left, kStopCheckEvery) : kStopCheckEvery);
        }
        return ended;
    }

    Status Judge(std::optional<Fault::Kind> ended, const error_code& error) {
        if (ended) {
            Close();
            return Fail(Fault{*ended, {}});
        }
        if (!error) return {};
        Close();
        if (error == asio::error::eof) return Fail(Fault{Fault::kEnded, {}});
        return Fail(Fault{Fault::kFailed, error.message()});
    }

    void Close() {
        error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }
};

Connection::Connection() : io_(std::make_unique<Io>()) {}
Connection::~Connection() = default;

bool Connection::Reusable() const {
    return io_->socket.is_open() &&
           !SocketHasInput(static_cast<std::intptr_t>(io_->socket.native_handle()));
}

void Connection::Close() { io_->Close(); }

Connection::Status Connection::Open(const std::string& host, const std::string& port,
                                    Clock::time_point deadline) {
    Io& io = *io_;
    io.Close();
    // The brackets of an IPv6 address belong to the address's spelling, not to the name.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    // Names under .localhost are this machine's own (RFC 6761), whatever the resolver says.
    if (name.size() > 10 &&
        EqualsNoCase(std::string_view(name).substr(name.size() - 10), ".localhost"))
        name = "localhost";

    bool done = false;
    error_code error;
    tcp::resolver::results_type found;
    io.resolver.async_resolve(name, port, tcp::resolver::numeric_service,
                              [&](const error_code& e, tcp::resolver::results_type r) {
                                  error = e;
                                  found = std::move(r);
                                  done = true;
                              });
    std::optional<Fault::Kind> ended = io.RunUntil(done, deadline, stop_check_);
    if (ended || error) {
        Status status = io.Judge(ended, error);
        if (status.error().kind == Fault::kFailed)
            status.error().reason =
                "could not resolve \"" + name + "\" (" + status.error().reason + ")";
        return status;
    }

    done = false;
    asio::async_connect(io.socket, found, [&](const error_code& e, const tcp::endpoint&) {
        error = e;
        done = true;
    });
    ended = io.RunUntil(done, deadline, stop_check_);
    Status status = io.Judge(ended, error);
    if (status) {
        // The request goes out in one write; nothing is gained by holding it back.
        io.socket.set_option(tcp::no_delay(true), error);
    } else if (status.error().kind == Fault::kFailed) {
        status.error().reason =
            "could not connect to " + host + ":" + port + " (" + status.error().reason + ")";
    }
    return status;
}

Connection::Status Connection::Send(std::string_view bytes, Clock::time_point deadline) {
    Io& io = *io_;
    bool done = false;
    error_code error;
    asio::async_write(io.socket, asio::buffer(bytes.data(), bytes.size()),
                      [&](const error_code& e, std::size_t) {
                          error = e;
                          done = true;
                      });
    return io.Judge(io.RunUntil(done, deadline, stop_check_), error);
}

Result<std::string_view, Connection::Fault> Connection::Receive(Clock::time_point deadline) {
    Io& io = *io_;
    bool done = false;
    error_code error;
    std::size_t got = 0;
    io.socket.async_read_some(asio::buffer(io.buffer), [&](const error_code& e, std::size_t n) {
        error = e;
        got = n;
        done = true;
    });
    Status status = io.Judge(io.RunUntil(done, deadline, stop_check_), error);
    if (!status) return Fail(std::move(status).error());
    return std::string_view(io.buffer.data(), got);
}

}  // namespace phrasecount::net
