#pragma once

// The lookup run's elements as plain objects, shared by every test of the run, with or
// without the toolkit: a window whose panes follow the real pane rules, a fetch and a
// pause that a test scripts. Each can write its steps on one timeline, so a test can read
// the order the run took them in.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lookup/count_fragment.h"
#include "lookup/elements.h"
#include "lookup/lookup_run.h"
#include "lookup/pane_text.h"
#include "lookup/query_address.h"

namespace phrasecount::testing_support {

// The search host of the tests that need none: nothing is asked of it.
inline constexpr std::string_view kFakeHost = "search.test";

// "fetch <phrase>", "log <line>", "box <phrase>", "events", "pause", and whatever the test
// adds, in the order they happened.
using Timeline = std::vector<std::string>;

// The one-second pause without the second; each pause can run a step of the test script.
class ScriptedPause final : public Pause {
  public:
    void Sleep(int milliseconds) override {
        durations.push_back(milliseconds);
        if (timeline != nullptr) timeline->push_back("pause");
        const auto step = at.find(static_cast<int>(durations.size()));
        if (step != at.end()) step->second();
        if (wait > std::chrono::milliseconds(0)) std::this_thread::sleep_for(wait);
    }
    std::vector<int> durations;
    std::map<int, std::function<void()>> at;  // 1 for the first pause, and so on
    std::chrono::milliseconds wait{0};        // time that really passes, when a test needs it
    Timeline* timeline = nullptr;
};

// "<p>网页约<n>用时</p>" for the n-th fetch.
inline std::string NumberedPage(int number, const std::string&) {
    return "<p>" + std::string(PagesMarker) + std::to_string(number) + std::string(TimeMarker) +
           "</p>";
}

// A page for every fetch, made by `page`; a script step can run during any fetch, picked by
// its number or by the phrase asked for. The phrase is read off an address for kFakeHost
// (empty for any other host), and a phrase of `failing` is not fetched.
class FakeFetcher final : public PageFetcher {
  public:
    FetchResult Get(const std::string& address) override {
        addresses.push_back(address);
        const std::string phrase = PhraseOf(address);
        if (timeline != nullptr) timeline->push_back("fetch " + phrase);
        const int number = static_cast<int>(addresses.size());
        if (const auto step = at.find(number); step != at.end()) step->second();
        if (const auto step = on_phrase.find(phrase); step != on_phrase.end()) step->second();
        if (failing.count(phrase) != 0) return Fail("scripted failure");
        return page(number, phrase);
    }

    // The phrases fetched, in order.
    std::vector<std::string> Phrases() const {
        std::vector<std::string> phrases;
        for (const std::string& address : addresses) phrases.push_back(PhraseOf(address));
        return phrases;
    }

    static std::string PhraseOf(const std::string& address) {
        const std::string prefix = QueryPrefix(kFakeHost);
        if (address.compare(0, prefix.size(), prefix) != 0) return {};
        std::string phrase;
        for (std::size_t i = prefix.size(); i + 3 <= address.size(); i += 3)
            phrase += static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
        return phrase;
    }

    std::vector<std::string> addresses;
    std::map<int, std::function<void()>> at;  // 1 for the first fetch, and so on
    std::map<std::string, std::function<void()>> on_phrase;
    std::set<std::string> failing;
    std::function<std::string(int number, const std::string& phrase)> page = NumberedPage;
    Timeline* timeline = nullptr;
};

// The phrase list, both panes, the phrase box and the event step, with the initial texts of
// the real window. Clicks made while the run is busy wait until the run's event step, as
// the real window's do. One object is the result pane and the phrase box at once, which
// only names of their own for their calls allow.
class FakeWindow final : public PhraseSource,
                         public TextPane,
                         public LogSink,
                         public PhraseDisplay,
                         public EventPump {
  public:
    std::vector<std::string> phrases;
    std::string result{kResultPaneInitialText};
    bool pane_refuses = false;           // the result pane cannot take a page
    std::string log = "Memo1\r\n";       // the log pane's text
    std::vector<std::string> log_lines;  // every line appended, in order
    std::string phrase_box;
    std::deque<std::function<void()>> pending_clicks;
    int event_steps = 0;
    Timeline timeline;
    bool stop_requested = false;  // the flag the run is given

    void ClickStop() {
        pending_clicks.push_back([this] { stop_requested = true; });
    }

    int Count() const override { return static_cast<int>(phrases.size()); }
    std::string Item(int index) const override {
        return phrases.at(static_cast<std::size_t>(index));
    }

    bool ShowPage(std::string_view page) override {
        if (pane_refuses) return false;
        result = PaneText(page);
        return true;
    }
    std::string GetText() const override { return result; }

    void AppendLine(std::string_view line) override {
        timeline.push_back("log " + std::string(line));
        log_lines.emplace_back(line);
        AppendPaneLine(log, line);
    }

    void ShowPhrase(std::string_view phrase) override {
        phrase_box = std::string(phrase);
        timeline.push_back("box " + phrase_box);
    }

    void ProcessMessages() override {
        ++event_steps;
        timeline.push_back("events");
        while (!pending_clicks.empty()) {
            auto click = std::move(pending_clicks.front());
            pending_clicks.pop_front();
            click();
        }
    }
};

// A run over the fake window with the given fetch and pause.
inline RunElements RunOver(FakeWindow& window, PageFetcher& fetch, Pause& pause,
                           std::string_view search_host = kFakeHost) {
    return {.phrases = window,
            .result = window,
            .log = window,
            .phrase_box = window,
            .fetch = fetch,
            .events = window,
            .pause = pause,
            .stop_requested = window.stop_requested,
            .search_host = std::string(search_host)};
}

}  // namespace phrasecount::testing_support
