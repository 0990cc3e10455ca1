#pragma once

// The lookup run with the real fetch behind it and small panes that follow the real pane
// rules, for tests that need no toolkit: the window's elements as plain objects.
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "lookup/elements.h"
#include "lookup/lookup_run.h"
#include "lookup/pane_text.h"
#include "net/http_client.h"

namespace phrasecount::testing_support {

// What the window's TIdHTTP does, minus Qt: the run's fetch over our HTTP client. Keeps
// every outcome so a test can tell which limit ended a fetch.
class HttpFetcher final : public PageFetcher {
  public:
    explicit HttpFetcher(net::HttpSettings settings) : client_(std::move(settings)) {}

    FetchResult Get(const std::string& address) override {
        net::HttpResult answer = client_.Get(address);
        outcomes.push_back({answer.ok, {}, answer.error});
        return {answer.ok, std::move(answer.body), std::move(answer.error)};
    }

    const net::CookieStore& cookies() const { return client_.cookies(); }

    std::vector<FetchResult> outcomes;  // bodies left out: some are megabytes

  private:
    net::HttpClient client_;
};

// The phrase list, both panes, the phrase box and the event step, with the panes' initial
// texts of the real window. The pause takes pause_for, nothing unless a test needs time
// to pass between fetches.
class PlainWindow final : public PhraseSource,
                          public TextPane,
                          public LogSink,
                          public EventPump,
                          public Pause {
  public:
    std::vector<std::string> phrases;
    std::string result = "Result\r\n";
    std::vector<std::string> log_lines;  // every appended line, in order
    std::string phrase_box;
    int event_steps = 0;
    int pauses = 0;
    std::chrono::milliseconds pause_for{0};

    int Count() const override { return static_cast<int>(phrases.size()); }
    std::string Item(int index) const override {
        return phrases.at(static_cast<std::size_t>(index));
    }

    bool ShowPage(std::string_view text) override {
        result = PaneText(text);
        return true;
    }
    std::string GetText() const override { return result; }

    void AppendLine(std::string_view line) override { log_lines.emplace_back(line); }

    void ProcessMessages() override { ++event_steps; }
    void Sleep(int) override {
        ++pauses;
        std::this_thread::sleep_for(pause_for);
    }

    void Run(PageFetcher& fetch, const std::string& search_host) {
        struct Box final : PhraseDisplay {
            std::string* text;
            void ShowPhrase(std::string_view t) override { *text = std::string(t); }
        } box;
        box.text = &phrase_box;
        RunLookup({*this, *this, *this, box, fetch, *this, *this, search_host});
    }
};

}  // namespace phrasecount::testing_support
