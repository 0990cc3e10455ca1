// The cookie store: what is kept, for whom, for how long, and how much.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/cookie_date.h"
#include "net/cookie_store.h"

namespace phrasecount::net {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

const CookieStore::Clock::time_point kStart = sys_days{2024y / January / 1};

struct Set {
    std::string line;
    std::string host = "www.example.com";
    std::string path = "/s";
    seconds at = 0s;
};

struct Case {
    const char* name;
    std::vector<Set> sets;
    std::string host;
    std::string path;
    std::string expected;
    seconds at = 0s;
};

TEST(CookieStore, SendsEachCookieOnlyWhereItBelongs) {
    const std::vector<Case> cases = {
        // Host-only cookies: the very host, whatever the port and case.
        {"host-only, same host", {{"a=1"}}, "www.example.com", "/", "a=1"},
        {"host-only, other port",
         {{"a=1", "www.example.com:8080"}},
         "WWW.Example.COM:81",
         "/",
         "a=1"},
        {"host-only, not the parent", {{"a=1"}}, "example.com", "/", ""},
        {"host-only, not a subdomain", {{"a=1"}}, "x.www.example.com", "/", ""},
        {"host-only, other host", {{"a=1", "127.0.0.1:8080"}}, "127.0.0.2:8080", "/", ""},
        // Domain cookies: the domain and everything under it.
        {"domain, the domain", {{"a=1; Domain=example.com"}}, "example.com", "/", "a=1"},
        {"domain, a sibling", {{"a=1; domain=.EXAMPLE.com"}}, "img.example.com", "/", "a=1"},
        {"domain, not a look-alike", {{"a=1; Domain=example.com"}}, "badexample.com", "/", ""},
        {"domain equal to host",
         {{"a=1; Domain=www.example.com"}},
         "x.www.example.com",
         "/",
         "a=1"},
        // Refused domains.
        {"foreign domain", {{"a=1; Domain=other.com"}}, "other.com", "/", ""},
        {"foreign domain, not kept for the host",
         {{"a=1; Domain=other.com"}},
         "www.example.com",
         "/",
         ""},
        {"narrower than the host",
         {{"a=1; Domain=x.www.example.com"}},
         "x.www.example.com",
         "/",
         ""},
        {"top-level domain", {{"a=1; Domain=com"}}, "other.com", "/", ""},
        {"IP address suffix", {{"a=1; Domain=0.0.1", "127.0.0.1"}}, "127.0.0.1", "/", ""},
        // Paths.
        {"path, below", {{"a=1; Path=/s"}}, "www.example.com", "/s/x", "a=1"},
        {"path, itself", {{"a=1; Path=/s"}}, "www.example.com", "/s", "a=1"},
        {"path, not a prefix of a name", {{"a=1; Path=/s"}}, "www.example.com", "/sx", ""},
        {"path, not above", {{"a=1; Path=/s/"}}, "www.example.com", "/s", ""},
        {"default path is the directory",
         {{"a=1", "www.example.com", "/a/b/c"}},
         "www.example.com",
         "/a/b/x",
         "a=1"},
        {"default path excludes others",
         {{"a=1", "www.example.com", "/a/b/c"}},
         "www.example.com",
         "/a/x",
         ""},
        {"relative path means default",
         {{"a=1; Path=s", "www.example.com", "/s"}},
         "www.example.com",
         "/x",
         "a=1"},
        // Expiry.
        {"Max-Age alive", {{"a=1; Max-Age=100"}}, "www.example.com", "/", "a=1", 99s},
        {"Max-Age over", {{"a=1; Max-Age=100"}}, "www.example.com", "/", "", 100s},
        {"Max-Age=0 deletes", {{"a=1"}, {"a=; Max-Age=0"}}, "www.example.com", "/", ""},
        {"negative Max-Age deletes", {{"a=1"}, {"a=1; max-age=-5"}}, "www.example.com", "/", ""},
        {"past Expires deletes",
         {{"a=1"}, {"a=1; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}},
         "www.example.com",
         "/",
         ""},
        {"future Expires",
         {{"a=1; Expires=Mon, 01 Jan 2024 00:10:00 GMT"}},
         "www.example.com",
         "/",
         "a=1",
         599s},
        {"Expires over",
         {{"a=1; Expires=Mon, 01 Jan 2024 00:10:00 GMT"}},
         "www.example.com",
         "/",
         "",
         600s},
        {"Max-Age beats Expires",
         {{"a=1; Max-Age=1000; Expires=Thu, 01 Jan 1970 00:00:00 GMT"}},
         "www.example.com",
         "/",
         "a=1",
         999s},
        {"bad Max-Age ignored", {{"a=1; Max-Age=12x"}}, "www.example.com", "/", "a=1", 86400s},
        {"bad Expires ignored", {{"a=1; Expires=soon"}}, "www.example.com", "/", "a=1"},
        // Replacement and order.
        {"same name replaces", {{"a=1"}, {"a=2"}}, "www.example.com", "/", "a=2"},
        {"replacement keeps its place",
         {{"x=1"}, {"y=1"}, {"x=2"}},
         "www.example.com",
         "/",
         "x=2; y=1"},
        {"other path is another cookie",
         {{"a=1; Path=/"}, {"a=2; Path=/s"}},
         "www.example.com",
         "/s",
         "a=2; a=1"},
        {"other domain is another cookie",
         {{"a=1"}, {"a=2; Domain=example.com"}},
         "www.example.com",
         "/",
         "a=1; a=2"},
        {"oldest first", {{"b=1"}, {"a=1"}, {"c=1"}}, "www.example.com", "/", "b=1; a=1; c=1"},
        // Malformed or unwanted.
        {"no equals sign", {{"flag"}}, "www.example.com", "/", ""},
        {"empty name", {{"=v"}}, "www.example.com", "/", ""},
        {"control byte", {{std::string("a=1\x01")}}, "www.example.com", "/", ""},
        {"Secure over plain HTTP", {{"a=1; Secure"}}, "www.example.com", "/", ""},
        {"blanks trimmed, empty value kept",
         {{"  a = 1 ; HttpOnly"}, {"b="}},
         "www.example.com",
         "/",
         "a=1; b="},
        {"GBK value kept", {{"q=\xCD\xAC\xB3\xF0"}}, "www.example.com", "/", "q=\xCD\xAC\xB3\xF0"},
    };
    for (const Case& c : cases) {
        CookieStore store;
        for (const Set& s : c.sets) store.Store(s.line, s.host, s.path, kStart + s.at);
        EXPECT_EQ(store.CookieHeader(c.host, c.path, kStart + c.at), c.expected) << c.name;
    }
}

TEST(CookieStore, StaysWithinItsBounds) {
    CookieStore store;
    for (int i = 0; i < 10000; ++i) {
        store.Store("c" + std::to_string(i) + "=v", "flood.example", "/", kStart);
    }
    EXPECT_EQ(store.size(), 50u);
    // The newest survive.
    EXPECT_NE(store.CookieHeader("flood.example", "/", kStart).find("c9999=v"), std::string::npos);
    EXPECT_EQ(store.CookieHeader("flood.example", "/", kStart).find("c9949=v"), std::string::npos);

    for (int i = 0; i < 10000; ++i) {
        store.Store("c=v", "h" + std::to_string(i) + ".example", "/", kStart);
    }
    EXPECT_EQ(store.size(), 3000u);

    CookieStore sizes;
    EXPECT_TRUE(sizes.Store("n=" + std::string(4095, 'v'), "a.example", "/", kStart));
    EXPECT_FALSE(sizes.Store("n=" + std::string(4096, 'v'), "a.example", "/", kStart));
}

// A cookie bomb (50 cookies of 4 KB) must not make every later request one that servers
// refuse: the line carries what fits, the least recently set left out first.
TEST(CookieStore, TheCookieLineStaysWithinItsBoundLeavingOutTheLeastRecentlySet) {
    auto big = [](int i, char fill) {
        return "c" + std::to_string(100 + i) + "=" + std::string(3990, fill);
    };
    CookieStore store;
    for (int i = 0; i < 50; ++i) store.Store(big(i, 'a'), "bomb.example", "/", kStart);
    store.Store("small=1", "other.example", "/", kStart);
    EXPECT_EQ(store.size(), 51u);  // kept, if not all sent
    EXPECT_EQ(store.CookieHeader("bomb.example", "/", kStart), big(48, 'a') + "; " + big(49, 'a'));
    // Set again, a cookie is recent again, and keeps its place in the line.
    store.Store(big(0, 'b'), "bomb.example", "/", kStart);
    EXPECT_EQ(store.CookieHeader("bomb.example", "/", kStart), big(0, 'b') + "; " + big(49, 'a'));
    EXPECT_EQ(store.CookieHeader("other.example", "/", kStart), "small=1");

    CookieLimits limits;
    limits.max_header_bytes = 9;
    CookieStore tight(limits);
    for (const char* line : {"a=1", "b=2", "c=3"}) tight.Store(line, "t.example", "/", kStart);
    EXPECT_EQ(tight.CookieHeader("t.example", "/", kStart), "b=2; c=3");
}

TEST(CookieDate, ReadsTheFormsServersUse) {
    struct DateCase {
        const char* text;
        std::optional<sys_seconds> expected;
    };
    const sys_seconds kDate = sys_days{1994y / November / 6} + 8h + 49min + 37s;
    const std::vector<DateCase> cases = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", kDate},
        {"Sunday, 06-Nov-94 08:49:37 GMT", kDate},
        {"Sun Nov  6 08:49:37 1994", kDate},
        {"6 nov 1994 8:49:37", kDate},
        {"Thu, 01-Jan-2070 00:00:00 GMT", sys_days{2070y / January / 1}},
        {"Thu, 01-Jan-69 00:00:00 GMT", sys_days{2069y / January / 1}},
        {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1600 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994", std::nullopt},
        {"", std::nullopt},
    };
    for (const DateCase& c : cases) EXPECT_EQ(ParseCookieDate(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace phrasecount::net
