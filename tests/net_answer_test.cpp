// Which answers make a page and which fail the fetch, and the page bytes exactly as sent.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <string>
#include <vector>

#include "bytes_match.h"
#include "net/http_client.h"
#include "tests/reason_of.h"
#include "tools/standin/server.h"

namespace phrasecount::net {
namespace {

using testing_support::ReasonOf;
using testing_support::ValueOr;

// The status of the final answer, whether the fetch gave a page or not.
long StatusOf(const HttpResult& result) { return result ? result->status : result.error().status; }

using namespace std::chrono_literals;
using standin::Answer;
using standin::Chunked;
using standin::StandIn;
using standin::UntilClose;
using standin::WithLength;
using testing_support::BytesEqual;

struct Case {
    const char* name;
    Answer answer;
    bool ok;
    long status;
    std::string body = "";
};

TEST(HttpAnswers, SuccessOnlyForAFinal2xxWithoutLocation) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::vector<Case> cases = {
        {"200", Answer(WithLength(ok, "page")), true, 200, "page"},
        {"200 empty", Answer(WithLength(ok, "")), true, 200},
        {"204", Answer("HTTP/1.1 204 No Content\r\n\r\n"), true, 204},
        {"203", Answer(WithLength("HTTP/1.1 203 Non-Authoritative\r\n", "x")), true, 203, "x"},
        {"HTTP/1.0 200", Answer(WithLength("HTTP/1.0 200 OK\r\n", "old")), true, 200, "old"},
        {"bare LF", Answer("HTTP/1.1 200 OK\nContent-Length: 2\n\nlf"), true, 200, "lf"},
        {"100 then 200", Answer("HTTP/1.1 100 Continue\r\n\r\n" + WithLength(ok, "after")), true,
         200, "after"},
        {"pauses between parts",
         Answer(ok).Wait(100ms).Send("Content-Length: 4\r\n\r\nab").Wait(100ms).Send("cd"), true,
         200, "abcd"},
        {"dripped byte by byte", Answer().Drip(WithLength(ok, "drip"), 1ms), true, 200, "drip"},
        {"Content-Encoding: identity",
         Answer(WithLength(ok + "Content-Encoding: Identity\r\n", "plain")), true, 200, "plain"},

        // Content-Length as a plain decimal, repeated only with the same value.
        {"Content-Length twice, equal",
         Answer(ok + "Content-Length: 4\r\ncontent-length: 04\r\n\r\npage"), true, 200, "page"},
        {"Content-Length list, equal", Answer(ok + "Content-Length: 4 ,4,\t4\r\n\r\npage"), true,
         200, "page"},
        {"chunk extensions and trailers",
         Answer(ok + "Transfer-Encoding: chunked\r\n\r\n2;a=b;q=\"x \\\" ;\"\r\npa\r\n"
                     "2;n\r\nge\r\n0;last=\"1\"\r\nX-Trailer: t\r\n\r\n"),
         true, 200, "page"},

        {"200 with Location", Answer(WithLength(ok + "Location: /elsewhere\r\n", "p")), false, 200},
        {"201 with location", Answer(WithLength("HTTP/1.1 201 Created\r\nlocation: /n\r\n", "")),
         false, 201},
        {"100 with Location",
         Answer("HTTP/1.1 100 Continue\r\nLocation: /x\r\n\r\n" + WithLength(ok, "p")), false, 100},
        {"101", Answer("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\nraw"), false, 101},
        {"102 then 200", Answer("HTTP/1.1 102 Processing\r\n\r\n" + WithLength(ok, "p")), false,
         102},
        {"103 then 200",
         Answer("HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n" + WithLength(ok, "p")), false,
         103},
        {"301", Answer(WithLength("HTTP/1.1 301 Moved\r\nLocation: http://x/\r\n", "")), false,
         301},
        {"302 without Location", Answer(WithLength("HTTP/1.1 302 Found\r\n", "")), false, 302},
        {"304", Answer("HTTP/1.1 304 Not Modified\r\n\r\n"), false, 304},
        {"401",
         Answer(WithLength("HTTP/1.1 401 No\r\nWWW-Authenticate: Basic realm=\"r\"\r\n", "")),
         false, 401},
        {"407",
         Answer(WithLength("HTTP/1.1 407 No\r\nProxy-Authenticate: Basic realm=\"r\"\r\n", "")),
         false, 407},
        {"404", Answer(WithLength("HTTP/1.1 404 Not Found\r\n", "not here")), false, 404},
        {"500", Answer(WithLength("HTTP/1.1 500 Oops\r\n", "")), false, 500},
        {"503 close-delimited", UntilClose("HTTP/1.1 503 Busy\r\n", "later"), false, 503},

        // Read loosely, each of these would frame the body by a guess: a lenient client takes
        // the last header, a list's first value, and a number's leading digits.
        {"Content-Length twice, different",
         Answer(ok + "Content-Length: 12\r\nContent-Length: 4\r\n\r\npage"), false, 200},
        {"Content-Length list, different", Answer(ok + "Content-Length: 4, 12\r\n\r\npage"), false,
         200},
        {"Content-Length 0x10", Answer(ok + "Content-Length: 0x10\r\n\r\n"), false, 200},
        {"Content-Length 4 0", Answer(ok + "Content-Length: 4 0\r\n\r\npage"), false, 200},
        {"Content-Length +4", Answer(ok + "Content-Length: +4\r\n\r\npage"), false, 200},
        {"Content-Length -4", Answer(ok + "Content-Length: -4\r\n\r\npage").Close(), false, 200},
        {"Content-Length empty", Answer(ok + "Content-Length:\r\n\r\npage").Close(), false, 200},
        {"Content-Length list with a gap", Answer(ok + "Content-Length: 4,,4\r\n\r\npage"), false,
         200},

        {"no HTTP/ prefix", Answer("ICY 200 OK\r\n\r\npage").Close(), false, 0},
        {"status not digits", Answer(WithLength("HTTP/1.1 abc OK\r\n", "p")), false, 0},
        {"HTTP/1.2", Answer(WithLength("HTTP/1.2 200 OK\r\n", "p")), false, 0},
        {"header without colon", Answer(WithLength(ok + "Broken header\r\n", "p")), false, 200},
        {"closed at once", Answer().Close(), false, 0},
        {"reset at once", Answer().Reset(), false, 0},
        {"closed inside status line", Answer("HTTP/1.1 20").Close(), false, 0},
        {"closed inside headers", Answer(ok + "Content-Len").Close(), false, 200},
        {"short Content-Length body", Answer(ok + "Content-Length: 10\r\n\r\nabc").Close(), false,
         200},
        {"reset inside body", Answer(ok + "Content-Length: 10\r\n\r\nabc").Reset(), false, 200},
        // A quote left open runs the parser past the line end, waiting for more.
        {"unbalanced quote in the last chunk",
         Answer(ok + "Transfer-Encoding: chunked\r\n\r\n4\r\npage\r\n0;a=\"b\r\n\r\n"), false, 200},
        {"unbalanced quote, split reads",
         Answer(ok + "Transfer-Encoding: chunked\r\n\r\n4;a=\"b").Wait(50ms).Send("\r\npage\r\n"),
         false, 200},
        {"chunked without last chunk",
         Answer(ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n").Close(), false, 200},
    };
    for (const Case& c : cases) {
        StandIn server({c.answer});
        HttpClient client;
        HttpResult result = client.Get(server.Address("/s?wd=%61"));
        EXPECT_EQ(result.has_value(), c.ok) << c.name << ": " << ReasonOf(result);
        EXPECT_EQ(StatusOf(result), c.status) << c.name;
        EXPECT_EQ(ValueOr(result).body, c.ok ? c.body : "") << c.name;
        EXPECT_EQ(ReasonOf(result).empty(), c.ok) << c.name;
        // Nothing is retried or followed: 401 and 407 included.
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

// A caller tells where a redirect leads (the batch: to a verification page) without the
// client going there; the Location of an earlier interim answer is not the final one's.
TEST(HttpAnswers, ARedirectsLocationIsGivenAndNotFollowed) {
    const std::string target = "https://wappass.baidu.com/static/captcha/tuxing.html?a=1";
    StandIn server({Answer(WithLength("HTTP/1.1 302 Found\r\nLocation:  " + target + " \r\n", "")),
                    Answer(WithLength("HTTP/1.1 200 OK\r\n", "page"))});
    HttpClient client;
    HttpResult moved = client.Get(server.Address("/s?wd=a"));
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().location, target);
    HttpResult page = client.Get(server.Address("/s?wd=b"));
    ASSERT_TRUE(page.has_value()) << ReasonOf(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(server.requests().size(), 2u);
}

// The page is the body as it came, never decoded: a page the server encoded although the
// request asked for identity would otherwise be a page without a count.
TEST(HttpAnswers, AnEncodedPageFailsAndTheReasonNamesItsEncoding) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Content-Encoding: gzip\r\n", "gzip"},
        {"Content-Encoding: deflate\r\n", "deflate"},
        {"content-encoding: BR\r\n", "BR"},
        {"Content-Encoding: identity, gzip\r\n", "gzip"},
        {"Content-Encoding: x-gzip\r\nContent-Encoding: compress\r\n", "x-gzip, compress"},
    };
    for (const auto& [header, named] : cases) {
        StandIn server({Answer(WithLength(ok + header, gzip)), Answer(WithLength(ok, "plain"))});
        HttpClient client;
        HttpResult encoded = client.Get(server.Address("/s"));
        ASSERT_FALSE(encoded.has_value()) << header;
        EXPECT_EQ(encoded.error().status, 200) << header;
        EXPECT_NE(ReasonOf(encoded).find("Content-Encoding: " + named), std::string::npos)
            << header << ": " << ReasonOf(encoded);
        HttpResult next = client.Get(server.Address("/s"));
        ASSERT_TRUE(next.has_value()) << header << ": " << ReasonOf(next);
        EXPECT_EQ(next->body, "plain") << header;
    }
}

TEST(HttpAnswers, UnreachableServersFail) {
    // Bound but never listening: the port stays ours and every connection is refused.
    boost::asio::io_context context;
    boost::asio::ip::tcp::acceptor probe(context);
    probe.open(boost::asio::ip::tcp::v4());
    probe.bind({boost::asio::ip::address_v4::loopback(), 0});
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(probe.local_endpoint().port()) + "/s";

    for (const std::string& address : {refused, std::string("http://no-such-host.invalid/s")}) {
        HttpSettings settings;
        settings.connect_timeout = std::chrono::seconds{5};
        HttpClient client(settings);
        HttpResult result = client.Get(address);
        EXPECT_FALSE(result.has_value()) << address;
        EXPECT_EQ(StatusOf(result), 0) << address;
        EXPECT_FALSE(ReasonOf(result).empty()) << address;
    }
}

TEST(HttpAnswers, BodyArrivesByteExactInEveryFraming) {
    // A NUL, GBK double-byte text (网页约 ... 用时) and CR/LF/CR LF mixtures must survive.
    constexpr char kSmall[] = "GBK \xCD\xF8\xD2\xB3\xD4\xBC 12\0 34 \xD3\xC3\xCA\xB1\r\n\n\rend";
    const std::string small(kSmall, sizeof kSmall - 1);
    std::string large;
    for (int i = 0; i < 300000; ++i) large += static_cast<char>((i * 7) % 256);

    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html;charset=gbk\r\n";
    for (const std::string& body : {small, large}) {
        // Chunk borders fall inside double-byte characters and at the NUL.
        std::vector<std::string> chunks;
        for (std::size_t at = 0; at < body.size(); at += 7) chunks.push_back(body.substr(at, 7));
        const std::vector<std::pair<const char*, Answer>> framings = {
            {"Content-Length", Answer(WithLength(head, body))},
            {"chunked", Answer(Chunked(head, chunks))},
            {"until close", UntilClose(head, body)},
        };
        for (const auto& [name, answer] : framings) {
            StandIn server({answer});
            HttpClient client;
            HttpResult result = client.Get(server.Address("/s"));
            ASSERT_TRUE(result.has_value()) << name << ": " << ReasonOf(result);
            EXPECT_TRUE(BytesEqual(ValueOr(result).body, body)) << name;
        }
    }
}

TEST(HttpAnswers, CookiesOfRefusedAnswersAreKept) {
    // Location, interim answers and a malformed length are judged after their whole header
    // block.
    StandIn server({
        Answer(WithLength("HTTP/1.1 302 Found\r\nLocation: /x\r\nSet-Cookie: a=1\r\n", "")),
        Answer("HTTP/1.1 103 Early Hints\r\nSet-Cookie: b=2\r\n\r\n" +
               WithLength("HTTP/1.1 200 OK\r\n", "")),
        Answer("HTTP/1.1 200 OK\r\nContent-Length: 0x10\r\nSet-Cookie: c=3\r\n\r\n").Close(),
        Answer(WithLength("HTTP/1.1 200 OK\r\n", "")),
    });
    HttpClient client;
    EXPECT_FALSE(client.Get(server.Address("/s")).has_value());
    EXPECT_FALSE(client.Get(server.Address("/s")).has_value());
    EXPECT_FALSE(client.Get(server.Address("/s")).has_value());
    EXPECT_TRUE(client.Get(server.Address("/s")).has_value());
    EXPECT_NE(server.requests().back().find("\r\nCookie: a=1; b=2; c=3\r\n"), std::string::npos)
        << server.requests().back();
}

}  // namespace
}  // namespace phrasecount::net
