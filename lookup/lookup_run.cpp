#include "lookup_run.h"

#include "count_fragment.h"
#include "query_address.h"
#include "system.h"

namespace phrasecount {

bool StopRequested = false;

namespace {

// Address, fetch and showing the page: a failure in any of them skips the rest and is
// counted, and the pane keeps the text it had.
bool FetchIntoResultPane(const RunElements& e, const std::string& phrase) {
    try {
        const FetchResult page = e.fetch.Get(QueryAddress(e.search_host, phrase));
        return page.ok && e.result.SetText(page.body);
    } catch (...) {
        return false;
    }
}

}  // namespace

void RunLookup(const RunElements& e) {
    StopRequested = false;
    int FailureCount = 0;
    const int phrase_count = e.phrases.Count();
    for (int index = 0; index < phrase_count; ++index) {
        const std::string phrase = e.phrases.Item(index);
        if (!FetchIntoResultPane(e, phrase)) ++FailureCount;

        // The fragment is cut from what the pane holds, not from the fetched bytes.
        std::string line = phrase;
        line += ':';
        line += CountFragment(e.result.GetText());
        e.log.AppendLine(line);
        e.phrase_box.SetText(phrase);

        if (StopRequested) return;
        e.events.ProcessMessages();
        e.pause.Sleep(kPauseMilliseconds);
        if (FailureCount == kFailureLimit) return;
    }
}

void RequestStop() { StopRequested = true; }

void SystemPause::Sleep(int milliseconds) { SleepMilliseconds(milliseconds); }

}  // namespace phrasecount
