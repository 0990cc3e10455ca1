#include "exit_status.h"

namespace phrasecount::batch {

int ExitStatusOf(const RunSummary& run) {
    switch (EndOf(run)) {
        case RunSummary::End::FailureLimit:
            return ExitFailureLimit;
        case RunSummary::End::Verification:
            return ExitVerification;
        case RunSummary::End::Stopped:
            return ExitSignalBase + run.signal;
        case RunSummary::End::ListDone:
            break;
    }
    return run.failures() > 0 ? ExitSomeFailed : run.no_count > 0 ? ExitSomeNoCount : ExitListDone;
}

}  // namespace phrasecount::batch
