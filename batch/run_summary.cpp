#include "run_summary.h"

#include "lookup/lookup_run.h"
#include "options.h"

namespace phrasecount::batch {

RunSummary::End EndOf(const RunSummary& run) {
    using End = RunSummary::End;
    if (run.failures() >= kFailureLimit) return End::FailureLimit;
    if (run.list_done) return End::ListDone;
    if (run.asked_to_verify) return End::Verification;
    return run.signal != 0 ? End::Stopped : End::FailureLimit;
}

std::string SummaryLine(const RunSummary& run) {
    using End = RunSummary::End;
    const End end = EndOf(run);
    std::string line = std::string(kProgramName) + ": ";
    switch (end) {
        case End::ListDone:
            break;
        case End::FailureLimit:
            line += "ended at the tenth failure; ";
            break;
        case End::Stopped:
            line += "stopped; ";
            break;
        case End::Verification:
            line += "ended at the service's verification; ";
            break;
    }
    // The outcomes are this run's: after a resume they would otherwise read as the list's.
    line += std::to_string(run.done) + " of " + std::to_string(run.total) + " phrases done";
    line += run.earlier > 0 ? " (" + std::to_string(run.earlier) + " before this run); this run: "
                            : std::string(": ");
    line += std::to_string(run.counted) + " counted, " + std::to_string(run.no_count) +
            " no count, " + std::to_string(run.failed) + " failed, " + std::to_string(run.blocked) +
            " blocked";
    if (run.resumable && run.holes > 0) {
        const bool one = run.holes == 1;
        line += "; " + std::to_string(run.holes) + (one ? " phrase" : " phrases") +
                " without a count: " + run.retry_command +
                (one ? " looks it up again" : " looks them up again");
        if (run.done < run.total) line += " and goes on";
    } else if (end != End::ListDone && run.resumable) {
        line += "; go on with --resume";
    }
    return line + "\n";
}

}  // namespace phrasecount::batch
