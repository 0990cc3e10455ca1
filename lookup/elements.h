#pragma once

#include <string>
#include <string_view>

#include "count_fragment.h"
#include "platform/result.h"

// The window's elements as the lookup run sees them. All text is GBK bytes. Every call
// happens on the one user-interface thread.
namespace phrasecount {

class PhraseSource {
  public:
    virtual ~PhraseSource() = default;
    virtual int Count() const = 0;
    virtual std::string Item(int index) const = 0;
};

// The result pane. Its calls are named apart from the phrase box's, so that neither is
// taken for the other, by a reader or by an object that plays both.
class TextPane {
  public:
    virtual ~TextPane() = default;
    // Replaces the whole text by the page, by the pane rules (PaneText). False when the
    // pane could not take it; it then keeps what it had.
    virtual bool ShowPage(std::string_view page) = 0;
    // The text exactly as the pane holds it: as last set, or as the user edited it.
    virtual std::string GetText() const = 0;
    // The count fragment of that text, CountFragment(GetText()), which a pane may cut
    // without a copy of its whole text.
    virtual std::string GetCountFragment() const { return CountFragment(GetText()); }
};

// What the result pane holds before its first page, in the window and without one alike: a
// run's first phrase may fail, and the log then cuts nothing from this.
inline constexpr std::string_view kResultPaneInitialText = "Result\r\n";

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void AppendLine(std::string_view line) = 0;
};

// The phrase box.
class PhraseDisplay {
  public:
    virtual ~PhraseDisplay() = default;
    // Replaces the box's whole text by the phrase.
    virtual void ShowPhrase(std::string_view phrase) = 0;
};

// The page text, or why the fetch failed (what a failed phrase's record and message say).
using FetchResult = Result<std::string>;

class PageFetcher {
  public:
    virtual ~PageFetcher() = default;
    virtual FetchResult Get(const std::string& address) = 0;
};

// Dispatches the window events that are waiting, then returns.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void ProcessMessages() = 0;
};

class Pause {
  public:
    virtual ~Pause() = default;
    virtual void Sleep(int milliseconds) = 0;
};

// What became of one phrase, for a recorder of runs that needs more than the log line.
struct PhraseOutcome {
    int index = 0;  // 0-based, in the run's phrase list
    std::string_view phrase;
    std::string_view fragment;  // as the log line carries it
    bool ok = false;
    std::string_view failure;  // why the phrase failed; empty when ok
};

// Told of each phrase of a run as it starts and as it ends; a listener overrides what it
// needs.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // Phrase `index` (0-based) of the run's `count` starts: before it is taken from the
    // list and fetched.
    virtual void PhraseStarted(int /*index*/, int /*count*/) {}
    // Once the phrase has been logged and shown, before the stop test.
    virtual void PhraseDone(const PhraseOutcome& /*outcome*/) {}
};

}  // namespace phrasecount
