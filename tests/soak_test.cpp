// Long runs against the stand-in with failures of every kind strewn through them: the run
// must log every phrase once and in order, count every failure, and stop at the tenth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lookup/count_fragment.h"
#include "lookup/pane_text.h"
#include "tests/reason_of.h"
#include "tests/run_over_http.h"
#include "tools/standin/results_page.h"
#include "tools/standin/server.h"

namespace phrasecount {
namespace {

using testing_support::ReasonOf;
using namespace std::chrono_literals;
using standin::Answer;
using standin::StandIn;
using standin::WithLength;
using testing_support::FakeWindow;
using testing_support::HttpFetcher;
using testing_support::RunOver;
using testing_support::ScriptedPause;

constexpr int kPhrases = 10000;
constexpr std::uint32_t kSeed = 20240605;

const std::string kOk = "HTTP/1.1 200 OK\r\n";

// Ten different ways for a fetch to fail; the first nine are strewn through the first soak.
const std::vector<std::pair<const char*, Answer>>& FailureKinds() {
    static const std::vector<std::pair<const char*, Answer>> kinds = {
        {"404", Answer(WithLength("HTTP/1.1 404 Not Found\r\n", "gone"))},
        {"302 to a captcha",
         Answer(WithLength("HTTP/1.1 302 Found\r\nLocation: http://verify.test/c\r\n", ""))},
        {"103 interim", Answer("HTTP/1.1 103 Early Hints\r\n\r\n" + WithLength(kOk, "p"))},
        {"reset inside the body", Answer(kOk + "Content-Length: 100\r\n\r\nabc").Reset()},
        {"garbage status line", Answer("\x16\x03\x01 garbage\r\n\r\n").Close()},
        {"closed without a word", Answer().Close()},
        {"body over the cap", Answer(WithLength(kOk, std::string(100000, 'b')))},
        {"NUL inside the headers", Answer(WithLength(kOk + std::string("X: \0\r\n", 6), "p"))},
        {"silence", Answer(kOk).Stall()},
        {"200 with Location", Answer(WithLength(kOk + "Location: /x\r\n", "p"))},
    };
    return kinds;
}

std::string Phrase(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "p%05d", index);
    return text;
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Runs the whole list against a stand-in that fails the phrases of `failures` in the way
// given, and checks the log line by line against what the pane rules make of each page.
void Soak(std::uint32_t seed, const std::map<int, std::size_t>& failures, int expected_last) {
    std::cout << "seed " << seed << ", failures at";
    for (const auto& [index, kind] : failures) {
        std::cout << " " << index << " (" << FailureKinds()[kind].first << ")";
    }
    std::cout << "\nRSS at start: " << ResidentKilobytes() << " kB" << std::endl;

    StandIn server([&](const standin::Request& request) {
        const std::string phrase = standin::PhraseOf(request.Target()).value_or("");
        const auto failure = failures.find(std::stoi(phrase.substr(1)));
        if (failure != failures.end()) return FailureKinds()[failure->second].second;
        return standin::SearchAnswer(request, {});
    });
    net::HttpSettings settings;
    settings.stall_timeout = 1s;
    settings.total_timeout = 3s;
    settings.max_body_bytes = 64 << 10;
    HttpFetcher fetch(settings);
    FakeWindow window;
    ScriptedPause pause;
    for (int i = 0; i < kPhrases; ++i) window.phrases.push_back(Phrase(i));
    RunLookup(RunOver(window, fetch, pause, "127.0.0.1:" + std::to_string(server.port())));
    std::cout << "RSS at end: " << ResidentKilobytes() << " kB" << std::endl;

    std::vector<std::string> expected;
    for (int i = 0; i <= expected_last; ++i) {
        const bool fails = failures.count(i) != 0;
        // A failed phrase has no count of its own.
        const std::string fragment =
            fails ? "" : CountFragment(PaneText(standin::ResultsPage(Phrase(i), {})));
        expected.push_back(Phrase(i) + ":" + fragment);
        ASSERT_LT(static_cast<std::size_t>(i), fetch.outcomes.size());
        ASSERT_EQ(fetch.outcomes[static_cast<std::size_t>(i)].has_value(), !fails)
            << Phrase(i) << ": " << ReasonOf(fetch.outcomes[static_cast<std::size_t>(i)]);
    }
    ASSERT_EQ(window.log_lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(window.log_lines[i], expected[i]) << "line " << i;
    }
    EXPECT_EQ(fetch.outcomes.size(), expected.size());
    // A kept connection closed without a byte of an answer gets the request once more, on a
    // new connection, which this server closes too.
    std::size_t resent = 0;
    for (const auto& [index, kind] : failures) {
        if (index <= expected_last &&
            FailureKinds()[kind].first == std::string("closed without a word"))
            ++resent;
    }
    EXPECT_EQ(server.requests().size(), expected.size() + resent);
    EXPECT_EQ(window.phrase_box, Phrase(expected_last));
    EXPECT_EQ(pause.durations.size(), static_cast<std::size_t>(expected_last + 1));
}

// `count` distinct phrase indexes below `below`, each with its own failure kind.
std::map<int, std::size_t> StrewnFailures(std::mt19937& random, int count, int below) {
    std::set<int> places;
    std::uniform_int_distribution<int> place(0, below - 1);
    while (static_cast<int>(places.size()) < count) places.insert(place(random));
    std::vector<std::size_t> kinds(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < kinds.size(); ++k) kinds[k] = k;
    std::shuffle(kinds.begin(), kinds.end(), random);
    std::map<int, std::size_t> failures;
    std::size_t k = 0;
    for (int at : places) failures[at] = kinds[k++];
    return failures;
}

TEST(Soak, NineFailuresOfEveryKindLeaveTheRunWholeAndInOrder) {
    std::mt19937 random(kSeed);
    Soak(kSeed, StrewnFailures(random, 9, kPhrases), kPhrases - 1);
}

TEST(Soak, TheTenthFailureEndsTheRunAfterItsOwnLogLine) {
    const std::uint32_t seed = kSeed + 1;
    std::mt19937 random(seed);
    const int tenth = std::uniform_int_distribution<int>(9, kPhrases - 2)(random);
    std::map<int, std::size_t> failures = StrewnFailures(random, 9, tenth);
    failures[tenth] = 9;
    Soak(seed, failures, tenth);
}

}  // namespace
}  // namespace phrasecount
