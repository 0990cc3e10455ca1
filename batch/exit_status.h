#pragma once

#include "run_summary.h"

namespace phrasecount::batch {

enum ExitStatus : int {
    ExitListDone = 0,
    ExitFailureLimit = 1,  // the run ended at the tenth failed fetch
    ExitBadUsage = 2,      // bad usage or bad input: the phrase file, the host, the output
    ExitSomeFailed = 3,    // the list is done, but some fetches failed or were blocked
    ExitVerification = 4,  // the run ended because the service asks for verification
    ExitSomeNoCount = 5,   // the list is done, every page came, but some state no count
    ExitSignalBase = 128,  // plus the signal that stopped the run
};

// How a run that kept all its records ended, as far as its exit status tells.
struct RunEnd {
    bool list_done = false;        // every phrase of the list has its record
    int failures = 0;              // of this run: failed or blocked
    long long no_count = 0;        // of this run
    bool asked_to_verify = false;  // verification pages in a row ended it
    int signal = 0;                // the stop request that ended it; 0 when none did
};

// The exit status, and how the summary line words the end.
struct Ending {
    RunTally::End end = RunTally::End::ListDone;
    int status = ExitListDone;
};
Ending EndingOf(const RunEnd& run);

}  // namespace phrasecount::batch
