#pragma once

#include <string>
#include <vector>

#include "platform/result.h"
#include "runs.h"

// The report's files: the record files it reads and the page it writes.
namespace phrasecount::report {

// One record file (a GBK path, as the programs keep paths; "-" is standard input) as a run
// named by the file's name without its folders, or why not, in words naming the file.
Result<Run> ReadRun(const std::string& path);

// The page into the file, whole or not at all: it is written beside it first and put in
// its place once complete. "-" is standard output.
Result<void> WriteReport(const std::vector<Run>& runs, const std::string& path);

}  // namespace phrasecount::report
