#include "tools/standin/server.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>

namespace phrasecount::standin {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// A client that never ends its request must not make us buffer without end.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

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

struct StandIn::Io {
    asio::io_context context{1};
    tcp::acceptor acceptor{context};
    std::vector<std::weak_ptr<Connection>> live;  // touched on the server's thread only
};

// One client: reads its requests while it plays the answer's steps, one answer at a time.
class StandIn::Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(StandIn& server, tcp::socket socket, std::size_t id)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()), id_(id) {}

    void Start() {
        // Writes are tried at once and wait only when the socket is full, so that an answer
        // and the close after it go out back to back, as a real server's do.
        error_code ignored;
        socket_.non_blocking(true, ignored);
        Read();
    }

    void End() {
        dead_ = true;
        timer_.cancel();
        error_code ignored;
        socket_.close(ignored);
    }

  private:
    void Read() {
        if (in_.size() >= kMaxRequestBytes) return;
        socket_.async_read_some(asio::buffer(buffer_),
                                [self = shared_from_this()](error_code error, std::size_t n) {
                                    // The client has gone: nobody is left to read an answer.
                                    if (error) return self->End();
                                    self->in_.append(self->buffer_.data(), n);
                                    if (!self->answer_) self->Advance();
                                    self->Read();
                                });
    }

    void After(Millis pause) {
        timer_.expires_after(pause);
        timer_.async_wait([self = shared_from_this()](error_code error) {
            if (!error && !self->dead_) self->Advance();
        });
    }

    // Whether all of it went out at once; if not, the rest is on its way and Advance goes on
    // once it has gone.
    bool WriteNow(const char* data, std::size_t size) {
        error_code error;
        const std::size_t n = socket_.write_some(asio::buffer(data, size), error);
        if (error && error != asio::error::would_block) {
            End();
            return false;
        }
        offset_ += n;
        if (n == size) return true;
        Write(data + n, size - n);
        return false;
    }

    void Write(const char* data, std::size_t size) {
        asio::async_write(socket_, asio::buffer(data, size),
                          [self = shared_from_this()](error_code error, std::size_t n) {
                              if (error) return self->End();
                              self->offset_ += n;
                              self->Advance();
                          });
    }

    // Plays the steps from where they stand until one has to wait for something.
    void Advance() {
        while (!dead_) {
            if (!answer_) {
                const std::size_t end = in_.find("\r\n\r\n");
                if (end == std::string::npos) {
                    if (in_.size() >= kMaxRequestBytes) End();
                    return;
                }
                Request request{in_.substr(0, end + 4), id_};
                in_.erase(0, end + 4);
                server_.Keep(request.raw);
                const Millis keep_alive{server_.keep_alive_ms_.load()};
                if (answered_ && keep_alive.count() > 0 &&
                    std::chrono::steady_clock::now() - idle_since_ > keep_alive) {
                    error_code ignored;
                    socket_.shutdown(tcp::socket::shutdown_send, ignored);
                    return End();
                }
                try {
                    answer_ = server_.responder_(request);
                } catch (...) {
                    answer_ = Answer().Close();
                }
                step_ = 0;
                offset_ = 0;
                paused_ = false;
            }
            if (step_ >= answer_->steps().size()) {
                answer_.reset();  // kept alive: on to the next request
                answered_ = true;
                idle_since_ = std::chrono::steady_clock::now();
                continue;
            }
            const Answer::Step& step = answer_->steps()[step_];
            switch (step.kind) {
                case Answer::Kind::kSend:
                case Answer::Kind::kDrip: {
                    const std::string& bytes = *step.bytes;
                    if (offset_ == bytes.size()) {
                        Next();
                        continue;
                    }
                    if (step.kind == Answer::Kind::kSend) {
                        if (!WriteNow(bytes.data() + offset_, bytes.size() - offset_)) return;
                        continue;
                    }
                    // One byte, then the gap before the next one.
                    if (offset_ > 0 && !paused_) {
                        paused_ = true;
                        return After(step.gap);
                    }
                    paused_ = false;
                    if (!WriteNow(bytes.data() + offset_, 1)) return;
                    continue;
                }
                case Answer::Kind::kWait:
                    if (!paused_) {
                        paused_ = true;
                        return After(step.gap);
                    }
                    Next();
                    continue;
                case Answer::Kind::kStall:
                    return;
                case Answer::Kind::kClose: {
                    error_code ignored;
                    socket_.shutdown(tcp::socket::shutdown_send, ignored);
                    return End();
                }
                case Answer::Kind::kReset: {
                    error_code ignored;
                    socket_.set_option(asio::socket_base::linger(true, 0), ignored);
                    return End();
                }
            }
        }
    }

    void Next() {
        ++step_;
        offset_ = 0;
        paused_ = false;
    }

    StandIn& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    std::size_t id_;
    std::array<char, 16384> buffer_{};
    std::string in_;
    std::optional<Answer> answer_;
    std::size_t step_ = 0;
    std::size_t offset_ = 0;
    bool paused_ = false;  // the pause of a Wait, or between two bytes of a Drip, is over
    bool dead_ = false;
    bool answered_ = false;  // an answer has gone out whole, and the connection was kept
    std::chrono::steady_clock::time_point idle_since_;  // since the last answer went out
};

StandIn::StandIn(std::vector<Answer> queue, std::uint16_t port)
    : StandIn(FromQueue(std::move(queue)), port) {}

StandIn::StandIn(Responder responder, std::uint16_t port)
    : responder_(std::move(responder)), io_(std::make_unique<Io>()) {
    error_code error;
    const tcp::endpoint at(asio::ip::address_v4::loopback(), port);
    io_->acceptor.open(at.protocol(), error);
    if (!error) io_->acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) io_->acceptor.bind(at, error);
    if (!error) io_->acceptor.listen(64, error);
    if (error) {
        throw std::runtime_error("stand-in: cannot listen on 127.0.0.1:" + std::to_string(port) +
                                 ": " + error.message());
    }
    port_ = io_->acceptor.local_endpoint().port();
    Accept();
    thread_ = std::thread([this] { io_->context.run(); });
}

StandIn::~StandIn() { Stop(); }

void StandIn::Accept() {
    io_->acceptor.async_accept([this](error_code error, tcp::socket socket) {
        if (error) return;
        auto connection = std::make_shared<Connection>(*this, std::move(socket), ++connections_);
        std::erase_if(io_->live, [](const auto& known) { return known.expired(); });
        io_->live.push_back(connection);
        connection->Start();
        Accept();
    });
}

// Closed on the server's own thread, which owns the connections, and then stopped there.
void StandIn::Stop() {
    if (!thread_.joinable()) return;
    asio::post(io_->context, [this] {
        error_code ignored;
        io_->acceptor.close(ignored);
        for (const auto& known : io_->live) {
            if (auto connection = known.lock()) connection->End();
        }
        io_->context.stop();
    });
    thread_.join();
}

void StandIn::Keep(const std::string& request) {
    if (!keep_requests_) return;
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
}

std::string StandIn::Address(std::string_view target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

std::vector<std::string> StandIn::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace phrasecount::standin
