// The request on the wire, byte for byte, as the stand-in receives it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "net/address.h"
#include "net/http_client.h"
#include "tests/environment.h"
#include "tests/reason_of.h"
#include "tools/standin/server.h"

namespace phrasecount::net {
namespace {

using standin::Answer;
using standin::StandIn;
using standin::WithLength;
using testing_support::ReasonOf;

constexpr char kSearchTarget[] = "/s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd=%CD%AC%61%00%20";

std::string ExpectedRequest(const std::string& target, const std::string& host,
                            const std::string& cookie = "") {
    std::string out = "GET " + target + " HTTP/1.1\r\n";
    out += "Host: " + host + "\r\n";
    out += "Accept: text/html, */*\r\n";
    out += "Accept-Encoding: identity\r\n";
    out += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    if (!cookie.empty()) out += "Cookie: " + cookie + "\r\n";
    return out + "\r\n";
}

// Proxy variables in the environment must not reach the request line or add headers.
class HttpRequestWire : public ::testing::Test {
  protected:
    using Variable = testing_support::EnvironmentVariable;
    static constexpr const char* kProxy = "http://127.0.0.1:9";
    Variable http_proxy_{"http_proxy", kProxy}, http_proxy_upper_{"HTTP_PROXY", kProxy},
        all_proxy_{"all_proxy", kProxy}, all_proxy_upper_{"ALL_PROXY", kProxy},
        no_proxy_{"no_proxy", nullptr}, no_proxy_upper_{"NO_PROXY", nullptr};
};

TEST_F(HttpRequestWire, FirstRequestCarriesExactlyTheFourHeadersAndTheAddressUnchanged) {
    // The escapes keep their case and dot segments stay: nothing is encoded or tidied again.
    const std::vector<std::string> targets = {kSearchTarget, "/./s/../s?wd=%2e%2E&x=%7e"};
    for (const std::string& target : targets) {
        StandIn server({Answer(WithLength("HTTP/1.1 200 OK\r\n", "ok"))});
        HttpClient client;
        HttpResult result = client.Get(server.Address(target));
        ASSERT_TRUE(result.has_value()) << target << ": " << ReasonOf(result);
        const std::string host = "127.0.0.1:" + std::to_string(server.port());
        EXPECT_EQ(server.requests(), std::vector<std::string>{ExpectedRequest(target, host)});
    }
}

TEST_F(HttpRequestWire, CookiesOfEveryAnswerGoBackInTheirOwnLine) {
    StandIn server({
        Answer(WithLength("HTTP/1.1 404 Not Found\r\nSet-Cookie: BAIDUID=AB12:FG=1; path=/\r\n"
                          "Set-Cookie: BIDUPSID=77; max-age=3600\r\n",
                          "missing")),
        Answer(WithLength("HTTP/1.1 200 OK\r\nSet-Cookie: H_PS=1_2\r\n", "page")),
        Answer(WithLength("HTTP/1.1 200 OK\r\n", "page")),
    });
    HttpClient client;
    const std::string address = server.Address(kSearchTarget);
    EXPECT_FALSE(client.Get(address).has_value());
    EXPECT_TRUE(client.Get(address).has_value());
    EXPECT_TRUE(client.Get(address).has_value());

    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{
                  ExpectedRequest(kSearchTarget, host),
                  ExpectedRequest(kSearchTarget, host, "BAIDUID=AB12:FG=1; BIDUPSID=77"),
                  ExpectedRequest(kSearchTarget, host, "BAIDUID=AB12:FG=1; BIDUPSID=77; H_PS=1_2"),
              }));
}

TEST(HttpCookieHosts, CookiesFollowTheHostWhateverThePortButNoOtherHost) {
    const Answer sets_cookie(WithLength("HTTP/1.1 200 OK\r\nSet-Cookie: sid=1\r\n", ""));
    const Answer plain(WithLength("HTTP/1.1 200 OK\r\n", ""));
    StandIn first({sets_cookie});
    StandIn second({plain, plain});
    HttpClient client;
    ASSERT_TRUE(client.Get(first.Address("/s")).has_value());
    ASSERT_TRUE(client.Get(second.Address("/s")).has_value());
    const std::string other_host = "http://localhost:" + std::to_string(second.port()) + "/s";
    ASSERT_TRUE(client.Get(other_host).has_value());

    std::vector<std::string> seen = second.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("\r\nCookie: sid=1\r\n"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[1].find("Cookie:"), std::string::npos) << seen[1];
}

TEST(HttpCookieHosts, NothingIsStoredOrSentWhenCookiesAreOff) {
    const Answer sets_cookie(WithLength("HTTP/1.1 200 OK\r\nSet-Cookie: sid=1\r\n", ""));
    StandIn server({sets_cookie, sets_cookie});
    HttpSettings settings;
    settings.allow_cookies = false;
    HttpClient client(settings);
    ASSERT_TRUE(client.Get(server.Address("/s")).has_value());
    ASSERT_TRUE(client.Get(server.Address("/s")).has_value());
    EXPECT_EQ(client.cookies().size(), 0u);
    EXPECT_EQ(server.requests().at(1).find("Cookie:"), std::string::npos);
}

TEST(HttpAddress, HostHeaderNamesThePortOnlyWhenItIsNot80) {
    struct Case {
        std::string address;
        std::string host_header;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"http://www.baidu.com/s?wd=%61", "www.baidu.com", "/s"},
        {"http://www.baidu.com:80/s?wd=", "www.baidu.com", "/s"},
        {"http://127.0.0.1:8080/s?wd=", "127.0.0.1:8080", "/s"},
        {"http://[::1]:81/a/../b", "[::1]:81", "/a/../b"},
        {"http://example.com?wd=1", "example.com", "/"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseAddress(c.address);
        ASSERT_TRUE(parsed) << c.address << ": " << parsed.error();
        EXPECT_EQ(parsed->host_header, c.host_header) << c.address;
        EXPECT_EQ(parsed->path, c.path) << c.address;
    }
}

TEST(HttpAddress, RefusesWhatWouldChangeTheRequestOrItsTarget) {
    for (const char* address :
         {"https://www.baidu.com/s", "ftp://host/x", "http://user:pw@host/s", "www.baidu.com/s",
          "http://host/s?wd=a b", "", "http://host/s?wd=a\r\nX-Injected: 1", "http://host/s\x7f",
          "http://host:99999/s", "http://[::1/s", "http://:80/s"}) {
        const auto parsed = ParseAddress(address);
        ASSERT_FALSE(parsed) << address;
        EXPECT_FALSE(parsed.error().empty()) << address;
    }
}

}  // namespace
}  // namespace phrasecount::net
