#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runs.h"

namespace phrasecount::report {

// The report of the runs (oldest first) as one HTML file that needs nothing else: the
// summary of each run, the counts ranked and spread, the table of every phrase and, for two
// runs or more, the change from the one before the last to the last. Its own
// Content-Security-Policy lets nothing be loaded and no script run but its own. The same
// runs give the same bytes on every system.
std::string ReportPage(const std::vector<Run>& runs);

// The same page, piece by piece as it is made: the page of a million records is some
// hundred megabytes, which need not be in memory at once.
using PageSink = std::function<void(std::string_view piece)>;
void WriteReportPage(const std::vector<Run>& runs, const PageSink& out);

}  // namespace phrasecount::report
