#pragma once

#include <string>

namespace phrasecount::batch {

// How a run went and how it ended: the one description that its closing line, its notice
// about verification and its exit status are all read from.
struct RunSummary {
    enum class End { ListDone, FailureLimit, Stopped, Verification };
    // This run's phrases by outcome.
    long long counted = 0;   // the page came with its count
    long long no_count = 0;  // the page came and states none
    long long failed = 0;    // no page
    long long blocked = 0;   // the service asked for verification
    // Why it stopped, if it stopped short of the list's end.
    bool list_done = false;            // every phrase of the list has its record
    bool asked_to_verify = false;      // verification pages in a row ended it
    int signal = 0;                    // the stop request that ended it; 0 when none did
    std::string verification_address;  // where a person answers the last verification met
    // The list as the output holds it now.
    long long done = 0;         // phrases with a record, earlier runs' included
    long long earlier = 0;      // of them, those whose record an earlier run left
    long long total = 0;        // phrases in the list
    long long holes = 0;        // phrases whose answer has no count
    bool resumable = false;     // the records go to a file that --resume can go on with
    std::string retry_command;  // what looks the holes up again

    long long failures() const { return failed + blocked; }
};

// How the run ended, where two endings meet (the tenth failure on the last phrase, a
// verification page that is the tenth failure) the one that counts.
RunSummary::End EndOf(const RunSummary& run);

// "phrasecount-batch: 12 of 20 phrases done: 9 counted, 1 no count, 2 failed, 0 blocked"
// ("... done (8 before this run); this run: ..." when it went on with an output's records),
// with how the run ended when the list is not done, how to go on with it and how to fill
// its holes.
std::string SummaryLine(const RunSummary& run);

}  // namespace phrasecount::batch
