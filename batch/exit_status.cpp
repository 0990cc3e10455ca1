#include "exit_status.h"

#include "lookup/lookup_run.h"

namespace phrasecount::batch {

Ending EndingOf(const RunEnd& run) {
    if (run.failures >= kFailureLimit) return {RunTally::End::FailureLimit, ExitFailureLimit};
    if (!run.list_done && run.asked_to_verify)
        return {RunTally::End::Verification, ExitVerification};
    if (!run.list_done) {
        if (run.signal != 0) return {RunTally::End::Stopped, ExitSignalBase + run.signal};
        return {RunTally::End::FailureLimit, ExitFailureLimit};
    }
    return {RunTally::End::ListDone, run.failures > 0   ? ExitSomeFailed
                                     : run.no_count > 0 ? ExitSomeNoCount
                                                        : ExitListDone};
}

}  // namespace phrasecount::batch
