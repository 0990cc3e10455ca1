#pragma once

#include <string>
#include <vector>

#include "runs.h"

// The report's charts, each one inline SVG element. Every mark carries a <title>, which
// browsers show on hover: the phrase and its count.
namespace phrasecount::report {

// `ranked`: the counted phrases' records, the largest count first.
std::string TopBarsChart(const std::vector<const Record*>& ranked);
std::string RankCurveChart(const std::vector<const Record*>& ranked);
// `counts`: every counted phrase's count, in any order.
std::string SpreadChart(const std::vector<std::uint64_t>& counts);

// The later run's counts against the earlier's, for the phrases both counted.
std::string ScatterChart(const Comparison& comparison, const std::string& before_name,
                         const std::string& after_name);

// The counts of the phrases several runs counted, over the runs' times: the largest ones.
// With its legend, the phrases by colour. Empty when no phrase has two counts at two times.
std::string OverTimeChart(const std::vector<PhraseHistory>& histories);

}  // namespace phrasecount::report
