// The connection across fetches, the time limits and the size limits.
#include <gtest/gtest.h>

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
        // Fetches are a second apart in a run. Sent at once, the next request could race the
        // silent close's FIN and be lost with the connection, which no client can tell from
        // a server that read the request and dropped it.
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

TEST(HttpConnection, ARequestDroppedOnAKeptConnectionFailsAndIsNotSentAgain) {
    for (const Answer& drop : {Answer().Close(), Answer().Reset()}) {
        StandIn server({Answer(WithLength(kOk, "first")), drop, Answer(WithLength(kOk, "third"))});
        HttpClient client;
        ASSERT_TRUE(client.Get(server.Address("/s")).has_value());
        HttpResult dropped = client.Get(server.Address("/s"));
        EXPECT_FALSE(dropped.has_value()) << "got \"" << ValueOr(dropped).body << "\"";
        EXPECT_EQ(server.requests().size(), 2u);
        HttpResult next = client.Get(server.Address("/s"));
        ASSERT_TRUE(next.has_value()) << ReasonOf(next);
        EXPECT_EQ(ValueOr(next).body, "third");
    }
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

}  // namespace
}  // namespace phrasecount::net
