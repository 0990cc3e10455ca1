#pragma once

#include <string>
#include <vector>

#include "lookup/elements.h"
#include "streams.h"

namespace phrasecount::batch {

// The whole phrasecount-batch command: its arguments (without the program's name), the
// pause to take after each phrase, and where standard input, output and error are. Gives
// the exit status. SIGINT and SIGTERM act as STOP while it runs.
int RunBatch(const std::vector<std::string>& arguments, Pause& pause, const Streams& streams = {});

}  // namespace phrasecount::batch
