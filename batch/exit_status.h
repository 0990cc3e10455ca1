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

// The exit status of a run that kept all its records.
int ExitStatusOf(const RunSummary& run);

}  // namespace phrasecount::batch
