#pragma once

#include <string>

#include "elements.h"

namespace phrasecount {

inline constexpr int kPauseMilliseconds = 1000;
inline constexpr int kFailureLimit = 10;
// Runs active at once, the outermost included; a Go beyond them does nothing.
inline constexpr int kMaxNestedRuns = 64;

// A phrase's line in the log: the phrase, a colon and the fragment cut from its page,
// which is empty when the fetch failed.
std::string LogLine(std::string_view phrase, std::string_view fragment);

// Built with designated initialisers, so that two elements of one kind cannot trade places
// unnoticed.
struct RunElements {
    PhraseSource& phrases;
    TextPane& result;
    LogSink& log;
    PhraseDisplay& phrase_box;
    PageFetcher& fetch;
    EventPump& events;
    Pause& pause;
    // The stop flag of whoever runs: cleared when the run starts, read after each phrase.
    bool& stop_requested;
    std::string search_host;
    RunObserver* observer = nullptr;  // the window's task-bar progress, the batch's records
};

// One lookup run over the whole phrase list; returns when it ends (last phrase, stop
// request or the tenth failed fetch). Runs nest when the event step starts another, up to
// kMaxNestedRuns; a call beyond them returns at once and leaves the stop flag as it is.
void RunLookup(const RunElements& elements);

// The pause of the real program.
class SystemPause final : public Pause {
  public:
    void Sleep(int milliseconds) override;
};

}  // namespace phrasecount
