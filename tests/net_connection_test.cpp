// The connection across fetches, the time limits and the size limits.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/http_client.h"
#include "tests/reason_of.h"
#include "tools/standin/server.h"

namespace phrasecount::net {
namespace {

using testing_support::ReasonOf;
using testing_support::ValueOr;
using namespace std::chrono_literals;
using standin::Answer;
using standin::Chunked;
using standin::StandIn;
using standin::UntilClose;
using standin::WithLength;

const std::string kOk = "HTTP/1.1 200 OK\r\n";

TEST(HttpConnection, OneConnectionServesFetchAfterFetch) {
    StandIn server(
        {Answer(WithLength(kOk, "1")), Answer(WithLength(kOk, "2")), Answer(WithLength(kOk, "3"))});
    HttpClient client;
    for (const char* page : {"1", "2", "3"}) {
        HttpResult result = client.Get(server.Address("/s"));
        ASSERT_TRUE(result.has_value()) << ReasonOf(result);
        EXPECT_EQ(ValueOr(result).body, page);
    }
    EXPECT_EQ(server.connections(), 1u);
}

TEST(HttpConnection, ReconnectsCleanlyWhenTheServerHasClosed) {
    StandIn server({
        Answer(WithLength(kOk + "Connection: close\r\n", "announced")).Close(),
        Answer(WithLength(kOk, "silent")).Close(),  // closed without a word
        UntilClose(kOk, "delimited"),
        Answer(WithLength("HTTP/1.1 404 Not Found\r\n", "")),
        Answer(WithLength(kOk, "last")),
    });
    HttpClient client;
    for (const char* page : {"announced", "silent", "delimited"}) {
        // Fetches are a second apart in a run. Sent at once, the next request could meet the
        // silent close on its way and go once more on a new connection, one request more
        // than this test counts.
        std::this_thread::sleep_for(100ms);
        HttpResult result = client.Get(server.Address("/s"));
        ASSERT_TRUE(result.has_value()) << page << ": " << ReasonOf(result);
        EXPECT_EQ(ValueOr(result).body, page);
    }
    EXPECT_FALSE(client.Get(server.Address("/s")).has_value());
    HttpResult last = client.Get(server.Address("/s"));
    ASSERT_TRUE(last.has_value()) << ReasonOf(last);
    EXPECT_EQ(ValueOr(last).body, "last");
    EXPECT_EQ(server.requests().size(), 5u);
    EXPECT_GE(server.connections(), 4u);
}

// A kept connection that the server closes as the next request comes: its keep-alive ran
// out, or it closes after every answer without saying so (the close meeting the request).
// Nothing of an answer came, so the GET goes once more, the same bytes, on a new
// connection; the phrase fails only if that one fails too.
TEST(HttpConnection, ARequestDroppedOnAKeptConnectionGoesOnceMoreOnANewOne) {
    const Answer first(WithLength(kOk, "first")), second(WithLength(kOk, "second")),
        third(WithLength(kOk, "third"));
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::chrono::milliseconds keep_alive{0};
    };
    const std::vector<Case> cases = {
        {"closes (FIN) as each next request comes",
         {first, Answer().Close(), second, Answer().Close(), third}},
        {"resets (RST) as each next request comes",
         {first, Answer().Reset(), second, Answer().Reset(), third}},
        {"its keep-alive runs out before each next request", {first, second, third}, 50ms},
    };
    for (const Case& c : cases) {
        StandIn server(c.answers);
        server.CloseIdleAfter(c.keep_alive);
        HttpClient client;
        for (const char* page : {"first", "second", "third"}) {
            if (c.keep_alive.count() > 0) std::this_thread::sleep_for(3 * c.keep_alive);
            HttpResult result = client.Get(server.Address("/s"));
            ASSERT_TRUE(result.has_value()) << c.name << ", " << page << ": " << ReasonOf(result);
            EXPECT_EQ(ValueOr(result).body, page) << c.name;
        }
        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), 5u) << c.name;
        EXPECT_EQ(requests[2], requests[1]) << c.name;
        EXPECT_EQ(requests[4], requests[3]) << c.name;
        EXPECT_EQ(server.connections(), 3u) << c.name;
    }
}

TEST(HttpConnection, ARequestIsSentTwiceAtMostAndOnlyWhenNothingOfTheAnswerCame) {
    struct Case {
        const char* name;
        Answer on_kept, on_new;  // the second fetch's, on the kept connection, then on a new one
        std::size_t requests;    // that the second fetch sends
    };
    const std::vector<Case> cases = {
        {"the new connection is dropped too", Answer().Close(), Answer().Reset(), 2},
        {"part of the answer came", Answer(kOk + "Content-Length: 9\r\n\r\nab").Reset(),
         Answer(WithLength(kOk, "resent")), 1},
        {"the status line came", Answer(kOk).Close(), Answer(WithLength(kOk, "resent")), 1},
    };
    for (const Case& c : cases) {
        StandIn server({Answer(WithLength(kOk, "first")), c.on_kept, c.on_new,
                        Answer(WithLength(kOk, "last"))});
        HttpClient client;
        ASSERT_TRUE(client.Get(server.Address("/s")).has_value()) << c.name;
        HttpResult failed = client.Get(server.Address("/s"));
        EXPECT_FALSE(failed.has_value()) << c.name << ": got \"" << ValueOr(failed).body << "\"";
        EXPECT_EQ(server.requests().size(), 1 + c.requests) << c.name;
    }
}

// A listener on 127.0.0.2 whose queue of connections is full: a connection to it is never
// answered (its SYNs are dropped), as an address behind a broken route is not.
class FullListener {
  public:
    explicit FullListener(std::uint16_t port) {
        namespace asio = boost::asio;
        using tcp = asio::ip::tcp;
        const tcp::endpoint at(asio::ip::make_address("127.0.0.2"), port);
        acceptor_.open(at.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(at);
        acceptor_.listen(1);
        for (int i = 0; i < 64 && !full_; ++i) {
            auto socket = std::make_unique<tcp::socket>(context_);
            bool done = false;
            socket->async_connect(at, [&](const boost::system::error_code&) { done = true; });
            context_.restart();
            context_.run_for(300ms);
            if (!done) {
                full_ = true;
                socket->close();
                context_.restart();
                context_.run();
            }
            queued_.push_back(std::move(socket));
        }
    }
    bool full() const { return full_; }

  private:
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_{context_};
    std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> queued_;
    bool full_ = false;
};

// A name with two addresses, the first of which does not answer (the common broken IPv6
// case): each address has a connect limit of its own, and the second is reached.
TEST(HttpConnection, AHostIsReachedAtTheAddressThatAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> addresses;
        bool ok;
        std::string why = "";
    };
    const std::vector<Case> cases = {
        {"the first does not answer", {"127.0.0.2", "127.0.0.1"}, true},
        {"the first refuses", {"127.0.0.3", "127.0.0.1"}, true},
        {"none answers", {"127.0.0.2", "127.0.0.2"}, false, "no progress connecting"},
    };
    for (const Case& c : cases) {
        StandIn server({Answer(WithLength(kOk, "page"))});
        FullListener dead(server.port());
        ASSERT_TRUE(dead.full()) << "the listener on 127.0.0.2 answers all the same";
        HttpSettings settings;
        settings.connect_timeout = 2s;
        settings.total_timeout = 20s;
        settings.look_up = [&](const std::string& name) -> Result<std::vector<std::string>> {
            if (name != "twohomes.test") return Fail("unknown name " + name);
            return c.addresses;
        };
        HttpClient client(settings);
        HttpResult result =
            client.Get("http://twohomes.test:" + std::to_string(server.port()) + "/s");
        ASSERT_EQ(result.has_value(), c.ok) << c.name << ": " << ReasonOf(result);
        EXPECT_NE(ReasonOf(result).find(c.why), std::string::npos) << c.name;
        if (c.ok) {
            EXPECT_EQ(ValueOr(result).body, "page") << c.name;
            EXPECT_NE(server.requests().at(0).find("\r\nHost: twohomes.test:"), std::string::npos);
        }
    }
}

// A resolver that answers only when the test ends: the look-up has the connect limit, a
// stop ends it at once, and the next look-up does not wait behind it.
class SilentResolver {
  public:
    ~SilentResolver() { Release(); }
    // Looks up "live.test" at once (127.0.0.1), any other name never.
    LookUp look_up() {
        return [state = state_](const std::string& name) -> Result<std::vector<std::string>> {
            if (name == "live.test") return std::vector<std::string>{"127.0.0.1"};
            std::unique_lock lock(state->mutex);
            state->asked = true;
            state->released.wait(lock, [&] { return state->free; });
            return Fail(std::string("released"));
        };
    }
    bool asked() const {
        std::lock_guard lock(state_->mutex);
        return state_->asked;
    }
    void Release() {
        std::lock_guard lock(state_->mutex);
        state_->free = true;
        state_->released.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable released;
        bool asked = false;
        bool free = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST(HttpLookUp, AResolverThatNeverAnswersHoldsNeitherTheLimitNorTheNextLookUp) {
    SilentResolver resolver;
    StandIn server({Answer(WithLength(kOk, "page"))});
    HttpSettings settings;
    settings.connect_timeout = 1s;
    settings.total_timeout = 10s;
    settings.look_up = resolver.look_up();
    HttpClient client(settings);
    const std::string port = std::to_string(server.port());
    HttpResult silent = client.Get("http://silent.test:" + port + "/s");
    ASSERT_FALSE(silent.has_value());
    EXPECT_NE(ReasonOf(silent).find("no answer from the resolver"), std::string::npos)
        << ReasonOf(silent);
    HttpResult live = client.Get("http://live.test:" + port + "/s");
    ASSERT_TRUE(live.has_value()) << ReasonOf(live);
    EXPECT_EQ(ValueOr(live).body, "page");
}

TEST(HttpLookUp, AStopEndsALookUpThatNeverAnswers) {
    SilentResolver resolver;
    HttpSettings settings;
    settings.connect_timeout = 3600s;
    settings.total_timeout = 3600s;
    settings.look_up = resolver.look_up();
    HttpClient client(settings);
    client.SetStopCheck([&] { return resolver.asked(); });
    HttpResult stopped = client.Get("http://silent.test/s");
    ASSERT_FALSE(stopped.has_value());
    EXPECT_TRUE(stopped.error().stopped) << ReasonOf(stopped);
}

HttpClient FastClient() {
    HttpSettings settings;
    settings.connect_timeout = 2s;
    settings.stall_timeout = 1s;
    settings.total_timeout = 3s;
    return HttpClient(settings);
}

TEST(HttpLimits, ASilentOrCrawlingServerFailsTheFetch) {
    std::string thousand(1000, 'x');
    const std::vector<std::pair<const char*, Answer>> cases = {
        {"silent", Answer().Stall()},
        {"silent after status line", Answer(kOk).Stall()},
        {"silent inside body", Answer(kOk + "Content-Length: 10\r\n\r\nabc").Stall()},
        // A byte every 300 ms never stalls, but the whole fetch takes too long.
        {"crawling", Answer(kOk + "Content-Length: 1000\r\n\r\n").Drip(thousand, 300ms)},
    };
    for (const auto& [name, answer] : cases) {
        StandIn server({answer});
        HttpClient client = FastClient();
        HttpResult result = client.Get(server.Address("/s"));
        EXPECT_FALSE(result.has_value()) << name;
        EXPECT_FALSE(ReasonOf(result).empty()) << name;
        EXPECT_TRUE(ValueOr(result).body.empty()) << name;
    }
}

TEST(HttpLimits, ABodyOverTheCapFailsInEveryFraming) {
    struct Case {
        const char* name;
        std::size_t size;
        bool ok;
    };
    for (const Case& c : {Case{"at the cap", 1000, true}, Case{"one over", 1001, false},
                          Case{"far over", 200000, false}}) {
        const std::string body(c.size, 'b');
        const std::vector<std::pair<const char*, Answer>> framings = {
            {"Content-Length", Answer(WithLength(kOk, body))},
            {"chunked", Answer(Chunked(kOk, {body.substr(0, 600), body.substr(600)}))},
            {"until close", UntilClose(kOk, body)},
        };
        for (const auto& [framing, answer] : framings) {
            StandIn server({answer});
            HttpSettings settings;
            settings.max_body_bytes = 1000;
            HttpClient client(settings);
            HttpResult result = client.Get(server.Address("/s"));
            EXPECT_EQ(result.has_value(), c.ok)
                << c.name << ", " << framing << ": " << ReasonOf(result);
            EXPECT_EQ(ValueOr(result).body.size(), c.ok ? c.size : 0u) << c.name << ", " << framing;
        }
    }
}

TEST(HttpLimits, MonstrousHeadersEndCleanlyAndTheClientStaysUsable) {
    const std::string long_line = "X-Long: " + std::string(10 << 20, 'h') + "\r\n";
    const std::string longish_line = "X-Long: " + std::string(50 << 10, 'h') + "\r\n";
    std::string many_lines;
    for (int i = 0; i < 100000; ++i) many_lines += "X-" + std::to_string(i) + ": v\r\n";
    std::string many_cookies;
    for (int i = 0; i < 10000; ++i) many_cookies += "Set-Cookie: c" + std::to_string(i) + "=v\r\n";
    struct Case {
        const char* name;
        const std::string& headers;
        bool ok;
    };

    HttpClient client;
    for (const Case& c :
         {Case{"10 MB line", long_line, false}, Case{"100,000 lines", many_lines, false},
          Case{"10,000 cookies", many_cookies, true}}) {
        StandIn server(
            {Answer(WithLength(kOk + c.headers, "page")), Answer(WithLength(kOk, "ok"))});
        HttpResult result = client.Get(server.Address("/s"));
        EXPECT_EQ(result.has_value(), c.ok) << c.name << ": " << ReasonOf(result);
        EXPECT_LE(client.cookies().size(), 50u) << c.name;
        HttpResult next = client.Get(server.Address("/s"));
        ASSERT_TRUE(next.has_value()) << c.name << ": " << ReasonOf(next);
        EXPECT_EQ(ValueOr(next).body, "ok") << c.name;
    }
}

// A process stopped (Ctrl+Z, then fg) or otherwise stalled past its limits while the
// answer came: the bytes waiting in the socket are read before any deadline is judged. The
// stall is the stop check's, once the request has gone out and the answer is awaited.
TEST(HttpLimits, AnAnswerThatCameDuringAStallIsRead) {
    struct Case {
        const char* name;
        std::chrono::milliseconds stall;
    };
    for (const Case& c : {Case{"past the limit without a byte", 1500ms},
                          Case{"past the limit of the whole fetch", 3500ms}}) {
        StandIn server({Answer().Wait(400ms).Send(WithLength(kOk, "page"))});
        HttpClient client = FastClient();
        std::optional<std::chrono::steady_clock::time_point> sent;
        bool stalled = false;
        client.SetStopCheck([&] {
            const auto now = std::chrono::steady_clock::now();
            if (!sent && !server.requests().empty()) sent = now;
            if (sent && !stalled && now - *sent >= 50ms) {
                stalled = true;
                std::this_thread::sleep_for(c.stall);
            }
            return false;
        });
        HttpResult result = client.Get(server.Address("/s"));
        EXPECT_TRUE(stalled) << c.name;
        ASSERT_TRUE(result.has_value()) << c.name << ": " << ReasonOf(result);
        EXPECT_EQ(ValueOr(result).body, "page") << c.name;
    }
}

}  // namespace
}  // namespace phrasecount::net
