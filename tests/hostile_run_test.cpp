// The lookup run against a misbehaving search service: the real fetch over loopback, an
// honest answer, one hostile answer, then an honest one again. Whatever the server does,
// the hostile phrase is either a counted failure or a page, it gets exactly one log line,
// and the run goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lookup/count_fragment.h"
#include "tests/reason_of.h"
#include "tests/run_over_http.h"
#include "tools/standin/server.h"

namespace phrasecount {
namespace {

using testing_support::ReasonOf;
using namespace std::chrono_literals;
using standin::Answer;
using standin::Chunked;
using standin::StandIn;
using standin::UntilClose;
using standin::WithLength;
using testing_support::FakeWindow;
using testing_support::HttpFetcher;
using testing_support::RunOver;
using testing_support::ScriptedPause;

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string P(PagesMarker);
const std::string T(TimeMarker);

std::string PageFor(const std::string& phrase) {
    return "<html>" + P + " 12 " + phrase + " " + T + "0.1</html>";
}
std::string FragmentFor(const std::string& phrase) { return P + " 12 " + phrase + " "; }

// The page as one chunk whose size line carries `after_size` behind the size.
std::string ChunkedWithSizeLine(const std::string& page, const std::string& after_size) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", page.size());
    return kOk + "Transfer-Encoding: chunked\r\n\r\n" + size + after_size + "\r\n" + page +
           "\r\n0\r\n\r\n";
}

// Short limits so that the silent servers cost a second or two; the body cap well below
// what the endless answers send, so that the cap and not a clock ends them.
net::HttpSettings Limits() {
    net::HttpSettings settings;
    settings.connect_timeout = 2s;
    settings.stall_timeout = 1s;
    settings.total_timeout = 3s;
    settings.max_body_bytes = 1 << 20;
    return settings;
}

struct Scenario {
    const char* name;
    Answer answer;
    bool page;               // a page (success) rather than a counted failure
    std::string why = "";    // part of the failure's reason, where the limit matters
    std::string shown = "";  // the fragment the page gives, when it is a page
};

std::vector<Scenario> Scenarios() {
    const std::string three_mb(3 << 20, 'x');
    std::vector<std::string> chunks(48, std::string(64 << 10, 'c'));
    const std::string tls_hello("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\x00\x01", 13);
    const std::string blob("\x7f\x45\x4c\x46\x02\x01\x01\x00\n\x00\xff\xfe\r\n\r\n\x89PNG", 21);
    const std::string page = PageFor("hostile");
    std::string many_lines;
    for (int i = 0; i < 100000; ++i) many_lines += "X-" + std::to_string(i) + ": v\r\n";
    std::string many_cookies;
    for (int i = 0; i < 10000; ++i) many_cookies += "Set-Cookie: c" + std::to_string(i) + "=v\r\n";
    const std::string length_10 = kOk + "Content-Length: 10\r\n\r\nabc";

    return {
        // Silence and slowness: the time limits end them.
        {"accepts and never answers", Answer().Stall(), false},
        {"status line, then silence", Answer(kOk).Stall(), false},
        {"one byte a second", Answer().Drip(WithLength(kOk, page), 1000ms), false},
        // Endless bodies and absurd lengths: the body cap ends them, whatever the framing.
        {"endless close-delimited body", Answer(kOk + "\r\n" + three_mb).Stall(), false,
         "body is over"},
        {"endless chunked body", Answer(Chunked(kOk, chunks).substr(0, (3 << 20) + 5000)).Stall(),
         false, "body is over"},
        {"a claimed 10 GB length",
         Answer(kOk + "Content-Length: 10737418240\r\n\r\n" + page).Stall(), false, "body is over"},
        {"Content-Length larger, then close", Answer(length_10).Close(), false},
        {"Content-Length larger, then silence", Answer(length_10).Stall(), false},
        {"Content-Length smaller than the body",
         Answer(kOk + "Content-Length: " + std::to_string(page.size() - 7) + "\r\n\r\n" + page +
                "trailing junk"),
         true, "", FragmentFor("hostile")},
        {"two Content-Length headers",
         Answer(kOk + "Content-Length: 900\r\nContent-Length: " + std::to_string(page.size()) +
                "\r\n\r\n" + page),
         false, "Content-Length"},
        {"a Content-Length list of different values",
         Answer(kOk + "Content-Length: " + std::to_string(page.size()) + ", 900\r\n\r\n" + page),
         false, "Content-Length"},
        {"reset inside the body", Answer(kOk + "Content-Length: 900\r\n\r\n" + page).Reset(),
         false},
        // Monstrous headers: the header caps end them; many cookies stay within the jar.
        {"one 10 MB header line",
         Answer(WithLength(kOk + "X-Long: " + std::string(10 << 20, 'h') + "\r\n", page)), false,
         "header"},
        {"100,000 header lines", Answer(WithLength(kOk + many_lines, page)), false,
         "headers are over"},
        {"10,000 Set-Cookie lines", Answer(WithLength(kOk + many_cookies, page)), true, "",
         FragmentFor("hostile")},
        // A page in an encoding the request did not ask for, which would show no count.
        {"a gzip page", Answer(WithLength(kOk + "Content-Encoding: gzip\r\n", "\x1f\x8b\x08")),
         false, "Content-Encoding: gzip"},
        // Interim answers other than 100.
        {"101", Answer("HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n" + page), false},
        {"102", Answer("HTTP/1.1 102 Processing\r\n\r\n" + WithLength(kOk, page)), false},
        {"103", Answer("HTTP/1.1 103 Early Hints\r\nLink: <a>\r\n\r\n" + WithLength(kOk, page)),
         false},
        // Whatever is not an HTTP answer.
        {"garbage status line", Answer("Hello, this is not HTTP\r\n\r\n" + page).Close(), false},
        {"a TLS handshake", Answer(tls_hello).Stall(), false},
        {"a binary blob", Answer(blob + page).Close(), false},
        {"a NUL inside the headers",
         Answer(WithLength(kOk + std::string("X-Odd: a\0b\r\n", 12), page)), false},
        // Framing a strict HTTP/1.1 parser refuses: another client on the path would frame
        // these answers otherwise, so none of them is a page.
        {"a bare CR after the status line",
         Answer("HTTP/1.1 200 OK\rContent-Length: 3\r\n\r\n" + page).Close(), false, "malformed"},
        {"a bare CR between header lines",
         Answer(kOk + "X-A: 1\rContent-Length: 3\r\n\r\n" + page).Close(), false, "malformed"},
        {"a space inside a header name",
         Answer(WithLength(kOk + "Content Type: text/html\r\n", page)), false, "malformed"},
        {"a folded line after Transfer-Encoding: chunked",
         Answer(Chunked(kOk + "Transfer-Encoding: chunked\r\n  ,identity\r\n", {page})), false,
         "malformed"},
        {"a chunk size with a trailing space", Answer(ChunkedWithSizeLine(page, " ")), false,
         "malformed"},
        {"a chunk size with trailing bytes", Answer(ChunkedWithSizeLine(page, "x")), false,
         "malformed"},
        {"an empty chunk extension", Answer(ChunkedWithSizeLine(page, ";")), false, "malformed"},
        {"an unbalanced quote in a chunk extension", Answer(ChunkedWithSizeLine(page, ";a=\"b")),
         false, "malformed"},
    };
}

// An honest page comes first, so that a failure logged with what the pane still holds
// would show that page's count on the hostile phrase's line.
TEST(HostileServerRun, EveryAnswerIsAPageOrACountedFailureAndTheRunGoesOn) {
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        StandIn server({Answer(WithLength(kOk, PageFor("before"))), s.answer,
                        Answer(WithLength(kOk, PageFor("next")))});
        HttpFetcher fetch(Limits());
        FakeWindow window;
        ScriptedPause pause;
        window.phrases = {"before", "hostile", "next"};
        RunLookup(RunOver(window, fetch, pause, "127.0.0.1:" + std::to_string(server.port())));

        ASSERT_EQ(fetch.outcomes.size(), 3u);
        EXPECT_TRUE(fetch.outcomes[0].has_value()) << ReasonOf(fetch.outcomes[0]);
        EXPECT_EQ(fetch.outcomes[1].has_value(), s.page) << ReasonOf(fetch.outcomes[1]);
        EXPECT_NE(ReasonOf(fetch.outcomes[1]).find(s.why), std::string::npos)
            << ReasonOf(fetch.outcomes[1]);
        EXPECT_TRUE(fetch.outcomes[2].has_value()) << ReasonOf(fetch.outcomes[2]);
        // A failure has no fragment of its own, whatever page the pane still holds.
        EXPECT_EQ(window.log_lines,
                  (std::vector<std::string>{"before:" + FragmentFor("before"), "hostile:" + s.shown,
                                            "next:" + FragmentFor("next")}));
        EXPECT_EQ(window.phrase_box, "next");
        EXPECT_EQ(pause.durations.size(), 3u);
        EXPECT_EQ(server.requests().size(), 3u);  // nothing sent twice
        EXPECT_LE(fetch.cookies().size(), 50u);
    }
}

// A server that sends more than its Content-Length, late: the surplus is waiting on the kept
// connection when the pause is over. Read as the next answer it would log the next phrase
// with a page that is not its own.
TEST(HostileServerRun, BytesArrivingBetweenFetchesAreNeverTheNextPhrasesPage) {
    const std::string fake = WithLength(kOk, PageFor("fake"));
    StandIn server({Answer(WithLength(kOk, PageFor("first"))).Wait(100ms).Send(fake),
                    Answer(WithLength(kOk, PageFor("next")))});
    HttpFetcher fetch(Limits());
    FakeWindow window;
    ScriptedPause pause;
    pause.wait = 300ms;
    window.phrases = {"first", "next"};
    RunLookup(RunOver(window, fetch, pause, "127.0.0.1:" + std::to_string(server.port())));
    EXPECT_EQ(window.log_lines, (std::vector<std::string>{"first:" + FragmentFor("first"),
                                                          "next:" + FragmentFor("next")}));
    EXPECT_EQ(server.requests().size(), 2u);
}

// One answer sets 50 cookies of 4 KB each (a cookie bomb) from a server that, as real
// ones do, refuses a request whose head passes 8 KiB (431). The later phrases still get
// their pages: the Cookie line carries what fits.
TEST(HostileServerRun, ACookieBombDoesNotLockTheLaterPhrasesOut) {
    std::string bomb = kOk;
    for (int i = 0; i < 50; ++i)
        bomb += "Set-Cookie: c" + std::to_string(i) + "=" + std::string(4000, 'v') + "\r\n";
    bool bombed = false;
    StandIn server([&](const standin::Request& request) {
        if (request.raw.size() > 8192)
            return Answer(WithLength("HTTP/1.1 431 Request Header Fields Too Large\r\n", ""));
        const std::string phrase = request.Target().substr(request.Target().rfind('=') + 1);
        const std::string page = PageFor(phrase);
        if (std::exchange(bombed, true)) return Answer(WithLength(kOk, page));
        return Answer(WithLength(bomb, page));
    });
    HttpFetcher fetch(Limits());
    FakeWindow window;
    ScriptedPause pause;
    window.phrases = {"a", "b", "c"};
    RunLookup(RunOver(window, fetch, pause, "127.0.0.1:" + std::to_string(server.port())));
    for (const FetchResult& outcome : fetch.outcomes) EXPECT_TRUE(outcome) << ReasonOf(outcome);
    EXPECT_EQ(fetch.cookies().size(), 50u);
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_LE(requests[i].size(), 8192u);
        EXPECT_NE(requests[i].find("\r\nCookie: c49="), std::string::npos);
    }
}

// Cookies set by answers during runs, sent by later runs: each goes back only to the host
// it belongs to, whatever the answers claim. Names under .localhost all reach the stand-in.
TEST(HostileServerRun, CookiesGoBackOnlyToTheHostTheyBelongTo) {
    const std::string page = PageFor("c");
    const std::string set = kOk +
                            "Set-Cookie: host=1\r\n"
                            "Set-Cookie: parent=1; Domain=a.localhost\r\n"
                            "Set-Cookie: foreign=1; Domain=b.localhost\r\n"
                            "Set-Cookie: tld=1; Domain=localhost\r\n"
                            "Set-Cookie: pathed=1; Path=/elsewhere\r\n"
                            "Set-Cookie: here=1; Path=/s\r\n"
                            "Set-Cookie: old=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n"
                            "Set-Cookie: secure=1; Secure\r\n"
                            "Set-Cookie: gone=1\r\n"
                            "Set-Cookie: odd\x01name=1\r\n"
                            "Set-Cookie: odd=a\x7f"
                            "b\r\n"
                            "Set-Cookie: gbk=\xCD\xF8\r\n"
                            "Set-Cookie: =nameless\r\n"
                            "Set-Cookie: no-equals\r\n";
    const std::string deletes = kOk + "Set-Cookie: gone=; Max-Age=0\r\n";
    const Answer plain(WithLength(kOk, page));
    StandIn server({Answer(WithLength(set, page)), Answer(WithLength(deletes, page)), plain, plain,
                    plain, plain});
    HttpFetcher fetch(Limits());  // one client for every run, as the window has
    const std::string port = ":" + std::to_string(server.port());
    FakeWindow window;
    ScriptedPause pause;
    window.phrases = {"c1", "c2", "c3"};
    RunLookup(RunOver(window, fetch, pause, "www.a.localhost" + port));
    for (const char* other : {"other.localhost", "a.localhost", "127.0.0.1"}) {
        window.phrases = {other};
        RunLookup(RunOver(window, fetch, pause, other + port));
    }

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    auto cookie_line = [](const std::string& request) {
        const auto at = request.find("\r\nCookie: ");
        if (at == std::string::npos) return std::string("(none)");
        return request.substr(at + 10, request.find("\r\n", at + 2) - at - 10);
    };
    const std::vector<std::string> expected = {
        "(none)",
        "here=1; host=1; parent=1; gone=1; gbk=\xCD\xF8",
        "here=1; host=1; parent=1; gbk=\xCD\xF8",  // gone deleted by Max-Age=0
        "(none)",                                  // other.localhost
        "parent=1",                                // the parent domain gets its own only
        "(none)",                                  // 127.0.0.1
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cookie_line(requests[i]), expected[i]) << "request " << i + 1;
    }
    EXPECT_EQ(window.log_lines.size(), 6u);
}

}  // namespace
}  // namespace phrasecount
