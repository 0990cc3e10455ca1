#pragma once

#include <string>
#include <vector>

namespace phrasecount::report {

// Exit statuses of phrasecount-report.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadRecords = 1;  // a record file could not be read or holds no records
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitNotWritten = 3;

// The whole program on its arguments (after its name, GBK): reads every record file and
// writes the report, saying on standard error what went wrong; the exit status.
int RunReportProgram(const std::vector<std::string>& arguments);

}  // namespace phrasecount::report
