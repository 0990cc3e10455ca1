#include "net/http_client.h"

#include <algorithm>
#include <string>

#include "net/address.h"
#include "net/answer_reader.h"
#include "net/connection.h"

namespace phrasecount::net {
namespace {

using Clock = Connection::Clock;

std::string Millis(std::chrono::milliseconds limit) {
    return std::to_string(limit.count()) + " ms";
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(HttpSettings s) : settings(std::move(s)) {}

    HttpSettings settings;
    CookieStore cookies;
    Connection connection;
    std::function<bool()> stop_check;
    std::string connected_to;  // "host port" of the kept connection

    std::string Request(const Address& target) const;
    Connection::Status Deliver(const Address& target, const std::string& request,
                               Clock::time_point deadline, bool& reused);
    std::string Describe(const Connection::Fault& fault, const char* doing,
                         Clock::time_point deadline) const;
};

// Exactly the request line and these header lines, in this order: nothing the environment
// or a library would add.
std::string HttpClient::Impl::Request(const Address& target) const {
    std::string out = "GET " + target.target + " HTTP/1.1\r\n";
    out += "Host: " + target.host_header + "\r\n";
    out += "Accept: " + settings.accept + "\r\n";
    out += "Accept-Encoding: " + settings.accept_encoding + "\r\n";
    out += "User-Agent: " + settings.user_agent + "\r\n";
    if (settings.allow_cookies) {
        const std::string cookie =
            cookies.CookieHeader(target.host, target.path, CookieStore::Clock::now());
        if (!cookie.empty()) out += "Cookie: " + cookie + "\r\n";
    }
    return out + "\r\n";
}

// Sends the request on the kept connection when it is fit for one, else on a fresh one. A
// kept connection the server closed while it lay idle may only show so when the request
// fails to go out: then once more on a fresh one, as nothing of it was answered.
Connection::Status HttpClient::Impl::Deliver(const Address& target, const std::string& request,
                                             Clock::time_point deadline, bool& reused) {
    const std::string peer = target.host + " " + target.port;
    reused = connected_to == peer && connection.Reusable();
    for (;;) {
        if (!reused) {
            connected_to.clear();
            connection.SetLookUp(settings.look_up);
            const Connection::Status opened =
                connection.Open(target.host, target.port, settings.connect_timeout, deadline);
            if (!opened) return opened;
            connected_to = peer;
        }
        const Connection::Status sent = connection.Send(request, deadline);
        if (sent || !reused || sent.error().kind == Connection::Fault::kStopped) return sent;
        reused = false;
    }
}

std::string HttpClient::Impl::Describe(const Connection::Fault& fault, const char* doing,
                                       Clock::time_point deadline) const {
    switch (fault.kind) {
        case Connection::Fault::kTimedOut:
            if (Clock::now() >= deadline)
                return "the fetch took longer than " + Millis(settings.total_timeout);
            if (!fault.reason.empty()) return fault.reason;
            return std::string("no progress ") + doing + " for " + Millis(settings.stall_timeout);
        case Connection::Fault::kStopped:
            return "the fetch was stopped";
        case Connection::Fault::kEnded:
            return std::string("the server closed the connection while ") + doing;
        case Connection::Fault::kFailed:
            break;
    }
    return fault.reason;
}

HttpClient::HttpClient(HttpSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

HttpSettings& HttpClient::settings() { return impl_->settings; }
const CookieStore& HttpClient::cookies() const { return impl_->cookies; }

void HttpClient::SetStopCheck(std::function<bool()> stop_check) {
    impl_->stop_check = stop_check;
    impl_->connection.SetStopCheck(std::move(stop_check));
}

HttpResult HttpClient::Get(const std::string& address) {
    Impl& d = *impl_;
    const Result<Address> target = ParseAddress(address);
    if (!target) return Fail(HttpFailure{.reason = target.error()});
    if (d.stop_check && d.stop_check())
        return Fail(HttpFailure{.reason = "the fetch was stopped", .stopped = true});

    const HttpSettings& s = d.settings;
    const Clock::time_point deadline = Clock::now() + s.total_timeout;
    // The same bytes each time it goes out.
    const std::string request = d.Request(*target);
    for (;;) {
        bool reused = false;
        const Connection::Status sent = d.Deliver(*target, request, deadline, reused);
        if (!sent) {
            d.connected_to.clear();
            return Fail(HttpFailure{
                .reason = d.Describe(sent.error(), reused ? "sending" : "connecting", deadline),
                .stopped = sent.error().kind == Connection::Fault::kStopped});
        }

        AnswerReader reader({s.max_body_bytes, s.max_header_line_bytes, s.max_header_bytes},
                            s.allow_cookies ? &d.cookies : nullptr, target->host, target->path);
        AnswerReader::State state = AnswerReader::State::kNeedMore;
        Connection::Fault ended;  // why the bytes stopped coming, when they did
        while (state == AnswerReader::State::kNeedMore) {
            auto received =
                d.connection.Receive(std::min(deadline, Clock::now() + s.stall_timeout));
            if (received) {
                state = reader.Feed(*received);
            } else if (received.error().kind == Connection::Fault::kEnded) {
                state = reader.End();
            } else {
                ended = std::move(received).error();
                break;
            }
        }

        HttpResult result =
            Fail(HttpFailure{.status = reader.status(), .location = reader.location()});
        if (state == AnswerReader::State::kDone) {
            result = HttpPage{reader.status(), reader.TakeBody()};
            if (reader.keeps_connection()) return result;
        } else if (state == AnswerReader::State::kFailed) {
            result.error().reason = reader.failure();
        } else {
            result.error().stopped = ended.kind == Connection::Fault::kStopped;
            result.error().reason = d.Describe(ended, "waiting for the answer", deadline);
        }
        d.connection.Close();
        d.connected_to.clear();
        // A kept connection that ends, closed or reset, before a byte of the answer: the
        // server closed it as the request went out (its keep-alive ran out, or it closes
        // after every answer without saying so). A GET is sent once more on a new
        // connection (RFC 9112, section 9.3.1), and fails only if that one fails too.
        const bool broke =
            state == AnswerReader::State::kFailed ||
            (state == AnswerReader::State::kNeedMore && ended.kind == Connection::Fault::kFailed);
        if (reused && broke && !reader.received_any()) continue;
        return result;
    }
}

}  // namespace phrasecount::net
