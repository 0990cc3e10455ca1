#include "lookup/lookup_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lookup/count_fragment.h"
#include "lookup/pane_text.h"
#include "lookup/query_address.h"
#include "tests/engine_fakes.h"

namespace phrasecount {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing_support::FakeFetcher;
using testing_support::FakeWindow;
using testing_support::RunOver;
using testing_support::ScriptedPause;

const std::string P(PagesMarker);
const std::string T(TimeMarker);
const std::string kHost(testing_support::kFakeHost);

std::string PageFor(const std::string& phrase) { return "<p>" + P + phrase + "!" + T + "</p>"; }

// The shared fakes, every step on the window's timeline; each phrase's page is its own.
class RunFixture : public testing::Test {
  protected:
    RunFixture() {
        fetch.timeline = &w.timeline;
        fetch.page = [](int, const std::string& phrase) { return PageFor(phrase); };
        pause.timeline = &w.timeline;
    }
    void TearDown() override {
        const std::string prefix = QueryPrefix(kHost);
        for (const std::string& address : fetch.addresses)
            EXPECT_EQ(address.compare(0, prefix.size(), prefix), 0) << address;
        EXPECT_THAT(pause.durations, Each(1000));
    }

    FakeWindow w;
    FakeFetcher fetch;
    ScriptedPause pause;

    RunElements elements() { return RunOver(w, fetch, pause, kHost); }
    void Run() { RunLookup(elements()); }

    static std::vector<std::string> Step(const std::string& phrase, const std::string& line) {
        return {"fetch " + phrase, "log " + line, "box " + phrase, "events", "pause"};
    }
    static std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    static std::string Phrase(int i) { return "p" + std::to_string(i); }
    void NumberedPhrases(int n) {
        for (int i = 1; i <= n; ++i) w.phrases.push_back(Phrase(i));
    }
    std::vector<std::string> Fetched() const {
        std::vector<std::string> fetched;
        for (const auto& event : w.timeline)
            if (event.rfind("fetch ", 0) == 0) fetched.push_back(event.substr(6));
        return fetched;
    }
};

TEST_F(RunFixture, EmptyListClearsTheFlagAndDoesNothingElse) {
    w.stop_requested = true;
    Run();
    EXPECT_FALSE(w.stop_requested);
    EXPECT_TRUE(w.timeline.empty());
    EXPECT_EQ(w.log, "Memo1\r\n");
}

TEST_F(RunFixture, OnePhraseIsFetchedLoggedShownAndPausedAfter) {
    w.phrases = {"\xCD\xAC\xB3\xF0"};
    Run();
    EXPECT_EQ(w.timeline, Step("\xCD\xAC\xB3\xF0", "\xCD\xAC\xB3\xF0:" + P + "\xCD\xAC\xB3\xF0!"));
    EXPECT_EQ(w.result, PageFor("\xCD\xAC\xB3\xF0"));
    EXPECT_EQ(w.log, "Memo1\r\n\xCD\xAC\xB3\xF0:" + P + "\xCD\xAC\xB3\xF0!\r\n");
    EXPECT_EQ(w.phrase_box, "\xCD\xAC\xB3\xF0");
}

TEST_F(RunFixture, APageIsCutFromThePanesTextNotFromTheFetchedBytes) {
    w.phrases = {"a\nb", std::string("c\0d", 3)};
    Run();
    // The pane makes the bare LF a CR LF pair, and holds nothing from a NUL on.
    EXPECT_EQ(w.timeline[1], "log a\nb:" + P + "a\r\nb!");
    EXPECT_EQ(w.timeline[6], "log " + std::string("c\0d", 3) + ":");
}

TEST_F(RunFixture, AFailedFetchIsLoggedWithoutAFragmentAndThePaneKeepsItsText) {
    w.phrases = {"a", "b", "c", "d", ""};
    fetch.failing = {"a", "c", "d"};
    Run();
    // Never the count of the page the pane still holds: that page was another phrase's.
    EXPECT_EQ(w.log, "Memo1\r\na:\r\nb:" + P + "b!\r\nc:\r\nd:\r\n:" + P + "!\r\n");
    EXPECT_EQ(w.result, PageFor(""));
}

TEST_F(RunFixture, AFailureKeepsTheUsersEditOfThePane) {
    w.phrases = {"a", "b"};
    fetch.failing = {"b"};
    fetch.on_phrase["b"] = [&] { w.result = "edited " + P + "9" + T; };  // the user types
    Run();
    EXPECT_EQ(w.log, "Memo1\r\na:" + P + "a!\r\nb:\r\n");
    EXPECT_EQ(w.result, "edited " + P + "9" + T);
}

// A recorder of runs beside the log: each phrase once, after its log line and before the
// event step, with the fragment the log line carries and why a failed phrase failed.
TEST_F(RunFixture, TheObserverHearsEachPhraseAfterItsLogLineWithWhyItFailed) {
    struct Recorder : RunObserver {
        FakeWindow* window = nullptr;
        std::vector<std::string> fragments;
        void PhraseDone(const PhraseOutcome& o) override {
            window->timeline.push_back("outcome " + std::to_string(o.index) + " " +
                                       std::string(o.phrase) + " " +
                                       (o.ok ? "ok" : "failed: " + std::string(o.failure)));
            fragments.emplace_back(o.fragment);
        }
    } recorder;
    recorder.window = &w;
    w.phrases = {"a", "b", "c", "d"};
    fetch.failing = {"b"};
    fetch.on_phrase["c"] = [] { throw std::runtime_error("socket"); };
    fetch.on_phrase["d"] = [this] { w.pane_refuses = true; };
    RunElements e = elements();
    e.observer = &recorder;
    RunLookup(e);

    std::vector<std::string> lines;
    for (const auto& event : w.timeline)
        if (event.rfind("outcome ", 0) == 0) lines.push_back(event);
    EXPECT_THAT(lines, ElementsAre("outcome 0 a ok", "outcome 1 b failed: scripted failure",
                                   "outcome 2 c failed: socket",
                                   "outcome 3 d failed: the result pane could not take the page"));
    std::vector<std::string> logged;
    for (const auto& event : w.timeline)
        if (event.rfind("log ", 0) == 0) logged.push_back(event.substr(6));
    EXPECT_EQ(recorder.fragments, logged);
    EXPECT_EQ(recorder.fragments.front(), P + "a!");
    const std::vector<std::string> first(w.timeline.begin(), w.timeline.begin() + 6);
    EXPECT_THAT(first, ElementsAre("fetch a", "log a:" + P + "a!", "box a", "outcome 0 a ok",
                                   "events", "pause"));
}

// What moves the task-bar progress: each phrase's start, told before its fetch with the
// run's phrase count. A run nested at the event step tells of its own phrases.
TEST_F(RunFixture, TheObserverHearsEachPhraseStartBeforeItsFetch) {
    struct Starts : RunObserver {
        FakeWindow* window = nullptr;
        void PhraseStarted(int index, int count) override {
            window->timeline.push_back("started " + std::to_string(index) + "/" +
                                       std::to_string(count));
        }
    } starts;
    starts.window = &w;
    const auto run = [&] {
        RunElements e = elements();
        e.observer = &starts;
        RunLookup(e);
    };
    NumberedPhrases(3);
    fetch.on_phrase["p2"] = [&] {
        if (pause.durations.size() == 1) w.pending_clicks.push_back(run);  // only in the outer run
    };
    run();
    std::vector<std::string> seen;
    for (const auto& event : w.timeline)
        if (event.rfind("started ", 0) == 0 || event.rfind("fetch ", 0) == 0) seen.push_back(event);
    EXPECT_THAT(seen, ElementsAre("started 0/3", "fetch p1", "started 1/3", "fetch p2",
                                  "started 0/3", "fetch p1", "started 1/3", "fetch p2",
                                  "started 2/3", "fetch p3", "started 2/3", "fetch p3"));
}

TEST_F(RunFixture, APaneThatRefusesTheTextCountsAsAFailure) {
    NumberedPhrases(12);
    w.result = "<p>" + P + "old" + T + "</p>";
    w.pane_refuses = true;
    Run();
    EXPECT_EQ(Fetched().size(), 10u);
    std::string log = "Memo1\r\n";
    for (int i = 1; i <= 10; ++i) log += Phrase(i) + ":\r\n";
    EXPECT_EQ(w.log, log);
    EXPECT_EQ(w.result, "<p>" + P + "old" + T + "</p>");
}

TEST_F(RunFixture, AnExceptionInTheFetchIsCountedNotThrown) {
    w.phrases = {"a", "b"};
    fetch.on_phrase["a"] = [] { throw std::runtime_error("socket"); };
    Run();
    EXPECT_EQ(w.log, "Memo1\r\na:\r\nb:" + P + "b!\r\n");
}

TEST_F(RunFixture, NineFailuresDoNotEndTheRun) {
    NumberedPhrases(20);
    for (int i : {1, 2, 5, 6, 9, 11, 13, 17, 20}) fetch.failing.insert(Phrase(i));
    Run();
    EXPECT_EQ(Fetched().size(), 20u);
    EXPECT_EQ(pause.durations.size(), 20u);
}

TEST_F(RunFixture, TheTenthFailureEndsTheRunAfterItsLogEventsAndPause) {
    NumberedPhrases(20);
    for (int i : {1, 2, 3, 5, 7, 8, 9, 10, 12, 15, 16}) fetch.failing.insert(Phrase(i));
    Run();
    EXPECT_EQ(Fetched().size(), 15u);
    const std::vector<std::string> tail(w.timeline.end() - 5, w.timeline.end());
    EXPECT_EQ(tail, Step("p15", "p15:"));
}

TEST_F(RunFixture, StopDuringAFetchCostsOneMorePhrase) {
    NumberedPhrases(6);
    fetch.on_phrase["p3"] = [&] { w.ClickStop(); };
    Run();
    EXPECT_THAT(Fetched(), ElementsAre("p1", "p2", "p3", "p4"));
    // The run ends at the flag test: no event step and no pause for p4.
    EXPECT_THAT(std::vector<std::string>(w.timeline.end() - 3, w.timeline.end()),
                ElementsAre("fetch p4", "log p4:" + P + "p4!", "box p4"));
    EXPECT_TRUE(w.stop_requested);
}

TEST_F(RunFixture, StopDuringAPauseCostsTwoMorePhrases) {
    NumberedPhrases(6);
    pause.at[3] = [&] { w.ClickStop(); };
    Run();
    EXPECT_THAT(Fetched(), ElementsAre("p1", "p2", "p3", "p4", "p5"));
}

TEST_F(RunFixture, StopBeforeTheRunIsForgotten) {
    NumberedPhrases(3);
    w.stop_requested = true;
    Run();
    EXPECT_EQ(Fetched().size(), 3u);
}

TEST_F(RunFixture, GoAtTheEventStepNestsAFullRunThatClearsAnEarlierStop) {
    NumberedPhrases(3);
    fetch.on_phrase["p2"] = [&] {
        if (pause.durations.size() == 1) {  // only in the outer run
            w.ClickStop();
            w.pending_clicks.push_back([&] { RunLookup(elements()); });
        }
    };
    Run();
    EXPECT_THAT(Fetched(), ElementsAre("p1", "p2", "p1", "p2", "p3", "p3"));
    EXPECT_FALSE(w.stop_requested);
}

TEST_F(RunFixture, AnInnerRunEndedByStopEndsTheOuterRunAtItsNextPhrase) {
    NumberedPhrases(4);
    bool nested = false;
    fetch.on_phrase["p1"] = [&] {
        if (!std::exchange(nested, true))
            w.pending_clicks.push_back([&] { RunLookup(elements()); });
    };
    pause.at[1] = [&] { w.ClickStop(); };  // the inner run's first pause
    Run();
    // Inner: p1, p2 (events take the stop), p3 ends at the flag. Outer: its pause, then p2.
    EXPECT_THAT(Fetched(), ElementsAre("p1", "p1", "p2", "p3", "p2"));
}

TEST_F(RunFixture, EachNestedRunCountsItsOwnFailures) {
    NumberedPhrases(12);
    for (int i = 1; i <= 12; ++i) fetch.failing.insert(Phrase(i));
    fetch.on_phrase["p5"] = [&] {
        if (pause.durations.size() == 4) w.pending_clicks.push_back([&] { RunLookup(elements()); });
    };
    Run();
    // Outer: p1..p5, inner p1..p10 (its tenth failure), outer goes on p6..p10.
    std::vector<std::string> expected;
    for (int i = 1; i <= 5; ++i) expected.push_back(Phrase(i));
    for (int i = 1; i <= 10; ++i) expected.push_back(Phrase(i));
    for (int i = 6; i <= 10; ++i) expected.push_back(Phrase(i));
    EXPECT_THAT(Fetched(), ElementsAreArray(expected));
}

// A click rate no run can keep up with: every phrase's fetch queues one more Go, taken at
// that phrase's event step. Depth is counted here, around each press, and read at every
// fetch, so a refused Go (which fetches nothing) cannot raise it.
class GoAtEveryPhrase : public RunFixture {
  protected:
    void PressGoDuringEachFetch(int presses) {
        presses_left = presses;
        for (const std::string& phrase : w.phrases) {
            fetch.on_phrase[phrase] = [this] {
                deepest = std::max(deepest, depth);
                if (presses_left == 0) return;
                --presses_left;
                w.pending_clicks.push_back([this] {
                    ++depth;
                    RunLookup(elements());
                    --depth;
                });
                if (on_press) on_press();
            };
        }
    }
    std::size_t Count(const std::string& kind) const {
        return static_cast<std::size_t>(
            std::count_if(w.timeline.begin(), w.timeline.end(),
                          [&](const std::string& event) { return event.rfind(kind, 0) == 0; }));
    }

    int presses_left = 0;
    int depth = 1;  // the outer run
    int deepest = 0;
    std::function<void()> on_press;
};

TEST_F(GoAtEveryPhrase, ThreeThousandGoPressesNestNoDeeperThanTheBound) {
    NumberedPhrases(2);
    PressGoDuringEachFetch(3000);
    Run();
    EXPECT_EQ(presses_left, 0);
    EXPECT_EQ(deepest, kMaxNestedRuns);
    // Every phrase fetched is logged and shown; every run took its event steps and pauses.
    const std::size_t fetched = Fetched().size();
    EXPECT_GT(fetched, 2u * kMaxNestedRuns);
    EXPECT_EQ(Count("log "), fetched);
    EXPECT_EQ(Count("box "), fetched);
    EXPECT_EQ(Count("events"), fetched);
    EXPECT_EQ(Count("pause"), fetched);
    EXPECT_EQ(static_cast<std::size_t>(std::count(w.log.begin(), w.log.end(), '\n')), fetched + 1);
}

TEST_F(GoAtEveryPhrase, AGoBeyondTheBoundLeavesAStopInForce) {
    NumberedPhrases(3);
    PressGoDuringEachFetch(1000);
    // At the deepest run's first phrase a STOP is queued before its Go, and the clicks end.
    // Taken in turn, the STOP sets the flag and the refused Go must not clear it: every run
    // then ends at its next flag test.
    on_press = [this] {
        if (depth != kMaxNestedRuns) return;
        w.pending_clicks.push_front([&] { w.stop_requested = true; });
        presses_left = 0;
    };
    Run();
    EXPECT_TRUE(w.stop_requested);
    EXPECT_EQ(deepest, kMaxNestedRuns);
    // Down to the deepest run: one phrase each. Then the deepest run's second phrase, and
    // each run around it one more as the stop unwinds them.
    EXPECT_EQ(Fetched().size(), static_cast<std::size_t>(2 * kMaxNestedRuns));
}

TEST_F(RunFixture, ExhaustedMemoryOutsideTheFetchEndsTheRunAndReachesTheCaller) {
    NumberedPhrases(3);
    struct Refusing : PhraseDisplay {
        void ShowPhrase(std::string_view) override { throw std::bad_alloc(); }
    } refusing;
    RunElements e = elements();
    const RunElements with_refusing{.phrases = e.phrases,
                                    .result = e.result,
                                    .log = e.log,
                                    .phrase_box = refusing,
                                    .fetch = e.fetch,
                                    .events = e.events,
                                    .pause = e.pause,
                                    .stop_requested = e.stop_requested,
                                    .search_host = e.search_host};
    EXPECT_THROW(RunLookup(with_refusing), std::bad_alloc);
    EXPECT_EQ(Fetched().size(), 1u);
}

}  // namespace
}  // namespace phrasecount
