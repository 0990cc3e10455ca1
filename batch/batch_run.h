#pragma once

#include <string>
#include <vector>

#include "lookup/elements.h"

namespace phrasecount::batch {

struct Streams {
    int input = 0;   // the phrase file "-"
    int output = 1;  // the records, without --output
    int error = 2;   // messages and the progress line
};

// The whole phrasecount-batch command: its arguments (without the program's name), the
// pause to take after each phrase, and where standard input, output and error are. Gives
// the exit status. SIGINT and SIGTERM act as STOP while it runs.
int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams = {});

}  // namespace phrasecount::batch
