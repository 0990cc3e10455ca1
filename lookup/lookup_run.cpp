#include "lookup_run.h"

#include <exception>

#include "platform/scope_exit.h"
#include "platform/system.h"
#include "query_address.h"

namespace phrasecount {

namespace {

// Address, fetch and showing the page: a failure in any of them skips the rest and is
// counted, and the pane keeps the text it had.
Result<void> FetchIntoResultPane(const RunElements& e, const std::string& phrase) {
    try {
        const FetchResult page = e.fetch.Get(QueryAddress(e.search_host, phrase));
        if (!page) return Fail(page.error().empty() ? "the fetch failed" : page.error());
        if (!e.result.ShowPage(*page)) return Fail("the result pane could not take the page");
        return {};
    } catch (const std::exception& error) {
        return Fail(error.what());
    } catch (...) {
        return Fail("the fetch failed");
    }
}

int ActiveRuns = 0;

}  // namespace

void RunLookup(const RunElements& e) {
    // Every nested run sits on the stack of the runs around it, so quick clicks on Go could
    // nest until the stack runs out and the log is lost with the program.
    if (ActiveRuns >= kMaxNestedRuns) return;
    ++ActiveRuns;
    const ScopeExit leave([] { --ActiveRuns; });

    e.stop_requested = false;
    int FailureCount = 0;
    const int phrase_count = e.phrases.Count();
    for (int index = 0; index < phrase_count; ++index) {
        if (e.observer != nullptr) e.observer->PhraseStarted(index, phrase_count);
        const std::string phrase = e.phrases.Item(index);
        const Result<void> fetched = FetchIntoResultPane(e, phrase);
        const bool shown = fetched.has_value();
        if (!shown) ++FailureCount;

        // The fragment is cut from what the pane holds, not from the fetched bytes. A failed
        // phrase has no count of its own: the pane's old text would log another page's.
        const std::string fragment = shown ? e.result.GetCountFragment() : std::string();
        e.log.AppendLine(LogLine(phrase, fragment));
        e.phrase_box.ShowPhrase(phrase);
        if (e.observer != nullptr)
            e.observer->PhraseDone(
                {index, phrase, fragment, shown, shown ? std::string_view() : fetched.error()});

        if (e.stop_requested) return;
        e.events.ProcessMessages();
        e.pause.Sleep(kPauseMilliseconds);
        if (FailureCount == kFailureLimit) return;
    }
}

std::string LogLine(std::string_view phrase, std::string_view fragment) {
    std::string line;
    line.reserve(phrase.size() + 1 + fragment.size());
    line += phrase;
    line += ':';
    line += fragment;
    return line;
}

void SystemPause::Sleep(int milliseconds) { SleepMilliseconds(milliseconds); }

}  // namespace phrasecount
