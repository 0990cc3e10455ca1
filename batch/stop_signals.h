#pragma once

namespace phrasecount::batch {

// SIGINT and SIGTERM as the STOP button: the first is only noted, for the run's event step
// to take; a second ends the process at once (every record written so far is already in
// the file). Installed for the life of the object; the handlers before it come back after.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal received, 0 while none has come.
    static int Received();
    // Whether a line is being redrawn on the terminal, so that ending at once ends it first.
    static void SetProgressShown(bool shown);
};

}  // namespace phrasecount::batch
