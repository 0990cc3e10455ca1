#include "run_summary.h"

#include "options.h"

namespace phrasecount::batch {

std::string SummaryLine(const RunTally& tally) {
    std::string line = std::string(kProgramName) + ": ";
    switch (tally.end) {
        case RunTally::End::ListDone:
            break;
        case RunTally::End::FailureLimit:
            line += "ended at the tenth failure; ";
            break;
        case RunTally::End::Stopped:
            line += "stopped; ";
            break;
        case RunTally::End::Verification:
            line += "ended at the service's verification; ";
            break;
    }
    line += std::to_string(tally.done) + " of " + std::to_string(tally.total) +
            " phrases done: " + std::to_string(tally.counted) + " counted, " +
            std::to_string(tally.no_count) + " no count, " + std::to_string(tally.failed) +
            " failed, " + std::to_string(tally.blocked) + " blocked";
    if (tally.resumable && tally.holes > 0) {
        const bool one = tally.holes == 1;
        line += "; " + std::to_string(tally.holes) + (one ? " phrase" : " phrases") +
                " without a count: " + tally.retry_command +
                (one ? " looks it up again" : " looks them up again");
        if (tally.done < tally.total) line += " and goes on";
    } else if (tally.end != RunTally::End::ListDone && tally.resumable) {
        line += "; go on with --resume";
    }
    return line + "\n";
}

}  // namespace phrasecount::batch
