#pragma once

namespace phrasecount::batch {

enum ExitStatus : int {
    ExitListDone = 0,
    ExitFailureLimit = 1,  // the run ended at the tenth failed fetch
    ExitBadUsage = 2,      // bad usage or bad input: the phrase file, the host, the output
    ExitSomeFailed = 3,    // the list is done, but some phrases got no count
    ExitVerification = 4,  // the run ended because the service asks for verification
    ExitSignalBase = 128,  // plus the signal that stopped the run
};

}  // namespace phrasecount::batch
