#pragma once

#include <string>

namespace phrasecount::batch {

// How a run went, for its last line on standard error and its exit status.
struct RunTally {
    enum class End { ListDone, FailureLimit, Stopped, Verification };
    End end = End::ListDone;
    long long done = 0;      // phrases of the list with a record, earlier runs' included
    long long total = 0;     // phrases in the list
    long long counted = 0;   // of this run: the page came with its count
    long long no_count = 0;  // of this run: the page came and states no count
    long long failed = 0;    // of this run: no page
    long long blocked = 0;   // of this run: the service asked for verification
    bool resumable = false;  // the records go to a file that --resume can go on with
    // Phrases of the list whose answer has no count, and the command that looks them up
    // again.
    long long holes = 0;
    std::string retry_command;
};

// "phrasecount-batch: 12 of 20 phrases done: 9 counted, 1 no count, 2 failed, 0 blocked",
// with how the run ended when the list is not done, and how to go on with it and fill the
// holes.
std::string SummaryLine(const RunTally& tally);

}  // namespace phrasecount::batch
