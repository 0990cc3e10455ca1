#include "net/connection.h"

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <optional>
#include <vector>

#include "platform/network.h"
#include "text/ascii.h"

namespace phrasecount::net {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr Connection::Clock::duration kStopCheckEvery = std::chrono::milliseconds(100);
// How long an address may go unanswered before the next one is tried beside it (RFC 8305's
// Connection Attempt Delay).
constexpr Connection::Clock::duration kNextAddressAfter = std::chrono::milliseconds(250);

namespace {

std::string Millis(Connection::Clock::duration limit) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()) +
           " ms";
}

// The addresses in the order to try them: the families taking turns, each in the system's
// order, the system's first first (RFC 8305, section 4).
std::vector<tcp::endpoint> Interleaved(const std::vector<asio::ip::address>& addresses,
                                       unsigned short port) {
    std::vector<tcp::endpoint> first_family, other_family;
    for (const auto& address : addresses) {
        (address.is_v6() == addresses.front().is_v6() ? first_family : other_family)
            .emplace_back(address, port);
    }
    std::vector<tcp::endpoint> out;
    for (std::size_t i = 0; i < std::max(first_family.size(), other_family.size()); ++i) {
        if (i < first_family.size()) out.push_back(first_family[i]);
        if (i < other_family.size()) out.push_back(other_family[i]);
    }
    return out;
}

// One address being tried; shared with its handler, which may run after it is given up.
struct Attempt {
    explicit Attempt(asio::io_context& context) : socket(context) {}
    tcp::socket socket;
    Connection::Clock::time_point limit;
    bool done = false;
    error_code error;
};

}  // namespace

struct Connection::Io {
    asio::io_context context{1};
    tcp::socket socket{context};
    std::array<char, 64 * 1024> buffer{};

    // Runs the started operation until its handler has set `done`, closing the socket when
    // the deadline passes or the stop check says so; the operation then ends aborted, and
    // which of the two ended it is returned. What is ready is taken before the clock is
    // looked at.
    std::optional<Fault::Kind> RunUntil(const bool& done, Clock::time_point deadline,
                                        const StopCheck& stop) {
        context.restart();
        std::optional<Fault::Kind> ended;
        while (!done) {
            if (!ended) {
                if (stop && stop()) {
                    ended = Fault::kStopped;
                } else {
                    context.poll();
                    if (done) break;
                    if (Clock::now() >= deadline) ended = Fault::kTimedOut;
                }
                if (ended) {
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

    // Tries the addresses until one connects, which then is `socket`.
    Status ConnectAny(const std::vector<tcp::endpoint>& endpoints, Clock::duration each,
                      Clock::time_point deadline, const StopCheck& stop);

    void Close() {
        error_code ignored;
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }
};

Connection::Status Connection::Io::ConnectAny(const std::vector<tcp::endpoint>& endpoints,
                                              Clock::duration each, Clock::time_point deadline,
                                              const StopCheck& stop) {
    context.restart();
    std::vector<std::shared_ptr<Attempt>> trying;
    std::size_t next = 0;
    Clock::time_point next_start = Clock::now();
    Fault last{Fault::kTimedOut, {}};
    // The addresses still being tried are dropped; their handlers run later, harmlessly.
    auto drop_the_rest = [&] {
        for (const auto& attempt : trying) {
            error_code ignored;
            attempt->socket.close(ignored);
        }
    };
    auto give_up = [&](Fault fault) -> Status {
        drop_the_rest();
        return Fail(std::move(fault));
    };
    for (;;) {
        if (stop && stop()) return give_up(Fault{Fault::kStopped, {}});
        context.poll();
        // With nothing started yet, the poll found no work and stopped the context.
        if (context.stopped()) context.restart();
        Clock::time_point now = Clock::now();
        for (auto it = trying.begin(); it != trying.end();) {
            Attempt& attempt = **it;
            if (attempt.done && !attempt.error) {
                socket = std::move(attempt.socket);
                trying.erase(it);
                drop_the_rest();
                return {};
            }
            if (!attempt.done && now < attempt.limit) {
                ++it;
                continue;
            }
            if (attempt.done) {
                last = Fault{Fault::kFailed, attempt.error.message()};
            } else {
                last = Fault{Fault::kTimedOut, {}};
                error_code ignored;
                attempt.socket.close(ignored);
            }
            it = trying.erase(it);
            next_start = now;  // the next address at once
        }
        if (now >= deadline) return give_up(Fault{Fault::kTimedOut, {}});
        if (next < endpoints.size() && (trying.empty() || now >= next_start)) {
            auto attempt = std::make_shared<Attempt>(context);
            attempt->limit = std::min(deadline, now + each);
            attempt->socket.async_connect(endpoints[next++], [attempt](const error_code& e) {
                attempt->error = e;
                attempt->done = true;
            });
            trying.push_back(std::move(attempt));
            next_start = now + kNextAddressAfter;
            continue;
        }
        if (trying.empty()) return Fail(std::move(last));
        Clock::time_point wake = std::min(deadline, now + kStopCheckEvery);
        if (next < endpoints.size()) wake = std::min(wake, next_start);
        for (const auto& attempt : trying) wake = std::min(wake, attempt->limit);
        context.run_one_for(std::max(wake - now, Clock::duration::zero()));
    }
}

Connection::Connection() : io_(std::make_unique<Io>()) {}
Connection::~Connection() = default;

bool Connection::Reusable() const {
    return io_->socket.is_open() &&
           !SocketHasInput(static_cast<std::intptr_t>(io_->socket.native_handle()));
}

void Connection::Close() { io_->Close(); }

Connection::Status Connection::Open(const std::string& host, const std::string& port,
                                    Clock::duration each, Clock::time_point deadline) {
    Io& io = *io_;
    io.Close();
    // The brackets of an IPv6 address belong to the address's spelling, not to the name.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    // Names under .localhost are this machine's own (RFC 6761), whatever the resolver says.
    if (name.size() > 10 &&
        EqualsNoCase(std::string_view(name).substr(name.size() - 10), ".localhost"))
        name = "localhost";

    std::vector<asio::ip::address> addresses;
    error_code numeric_error;
    const asio::ip::address literal = asio::ip::make_address(name, numeric_error);
    if (!numeric_error) {
        addresses.push_back(literal);
    } else {
        // The look-up counts against the limits as a connection does, and a stop or a
        // limit leaves it behind, unanswered.
        PendingLookUp look_up(look_up_, name);
        const Clock::time_point look_up_deadline = std::min(deadline, Clock::now() + each);
        std::optional<Result<std::vector<std::string>>> found;
        while (!found) {
            if (stop_check_ && stop_check_()) return Fail(Fault{Fault::kStopped, {}});
            const Clock::time_point now = Clock::now();
            if (now >= look_up_deadline) {
                return Fail(Fault{Fault::kTimedOut, "no answer from the resolver for \"" + name +
                                                        "\" within " + Millis(each)});
            }
            found = look_up.WaitUntil(std::min(look_up_deadline, now + kStopCheckEvery));
        }
        if (!*found) {
            return Fail(Fault{Fault::kFailed,
                              "could not resolve \"" + name + "\" (" + found->error() + ")"});
        }
        for (const std::string& text : **found) {
            error_code bad;
            const asio::ip::address address = asio::ip::make_address(text, bad);
            if (!bad) addresses.push_back(address);
        }
        if (addresses.empty()) {
            return Fail(
                Fault{Fault::kFailed, "could not resolve \"" + name + "\" (no usable address)"});
        }
    }

    const auto port_number = static_cast<unsigned short>(std::stoul(port));
    Status status = io.ConnectAny(Interleaved(addresses, port_number), each, deadline, stop_check_);
    if (status) {
        // The request goes out in one write; nothing is gained by holding it back.
        error_code ignored;
        io.socket.set_option(tcp::no_delay(true), ignored);
        return status;
    }
    const std::string where =
        host + ":" + port +
        (addresses.size() > 1 ? " (" + std::to_string(addresses.size()) + " addresses)" : "");
    if (status.error().kind == Fault::kFailed) {
        status.error().reason =
            "could not connect to " + where + " (" + status.error().reason + ")";
    } else if (status.error().kind == Fault::kTimedOut) {
        status.error().reason = "no progress connecting to " + where + " for " + Millis(each);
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
