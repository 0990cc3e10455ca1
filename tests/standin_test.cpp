// The stand-in search service itself: its results page and its shutdown.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

namespace phrasecount::standin {
namespace {

// A client below HTTP: connects to the server and sends one request, leaving the socket
// open so a test can watch what the server does with it. -1 when that fails.
int SendRawRequest(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    const std::string request = "GET /s HTTP/1.1\r\nHost: x\r\n\r\n";
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

constexpr std::string_view kPagesMarker = "\xCD\xF8\xD2\xB3\xD4\xBC";
constexpr std::string_view kTimeMarker = "\xD3\xC3\xCA\xB1";

TEST(StandInPage, PhraseComesFromWdDecoded) {
    struct Case {
        const char* target;
        std::optional<std::string> phrase;
    };
    const std::vector<Case> cases = {
        {"/s?bs=%22x%22&f=8&wd=%CD%AC%B3%F0", "\xCD\xAC\xB3\xF0"},
        {"/s?wd=", ""},
        {"/s?wd=%61%00%62", std::string("a\0b", 3)},
        {"/s?f=8", std::nullopt},
        {"/other?wd=%61", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PhraseOf(c.target), c.phrase) << c.target;
}

TEST(StandInPage, CarriesTheCountBetweenTheMarkers) {
    const std::string phrase = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";
    const std::string page = ResultsPage(phrase, {});
    const std::size_t pages = page.find(kPagesMarker);
    const std::size_t time = page.find(kTimeMarker);
    ASSERT_NE(pages, std::string::npos);
    ASSERT_NE(time, std::string::npos);
    ASSERT_LT(pages, time);
    std::string digits;
    for (char c : page.substr(pages, time - pages)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    EXPECT_EQ(digits, std::to_string(CountFor(phrase)));
    EXPECT_NE(CountFor(phrase), CountFor("other"));
    EXPECT_EQ(page, ResultsPage(phrase, {}));
}

TEST(StandInPage, PadsToTheAskedSizeOnOneLineWhenAsked) {
    const std::string page = ResultsPage("x", {.page_bytes = 1 << 20, .one_line = true});
    EXPECT_GE(page.size(), std::size_t{1} << 20);
    EXPECT_LT(page.size(), (std::size_t{1} << 20) + 100);
    EXPECT_EQ(page.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(page.find(kPagesMarker), std::string::npos);
    const std::string lines = ResultsPage("x", {.page_bytes = 100000});
    EXPECT_GT(std::count(lines.begin(), lines.end(), '\n'), 1000);
}

TEST(StandInServer, AnswersWithoutKeepingRequestsWhenToldTo) {
    StandIn server({Answer("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
    server.KeepRequests(false);
    const int fd = SendRawRequest(server.port());
    ASSERT_GE(fd, 0);
    char buf[64];
    EXPECT_GT(::recv(fd, buf, sizeof buf, 0), 0);  // answered all the same
    EXPECT_TRUE(server.requests().empty());
    ::close(fd);
}

TEST(StandInServer, StopsAtOnceWithAStalledClientConnected) {
    StandIn server({Answer("HTTP/1.1 200 OK\r\n").Stall()});
    const int fd = SendRawRequest(server.port());
    ASSERT_GE(fd, 0);
    char buf[64];
    ASSERT_GT(::recv(fd, buf, sizeof buf, 0), 0);  // the status line, then nothing

    server.Stop();
    EXPECT_EQ(::recv(fd, buf, sizeof buf, 0), 0);  // the client sees the end
    EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /s HTTP/1.1\r\nHost: x\r\n\r\n"});
    EXPECT_EQ(server.connections(), 1u);
    ::close(fd);
}

}  // namespace
}  // namespace phrasecount::standin
