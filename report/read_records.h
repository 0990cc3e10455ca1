#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "record.h"

namespace phrasecount::report {

// Every record of one record file (TSV or CSV with their header row, or JSONL), told apart
// by what the bytes start with. A line that is no record is refused with its number and
// why: a report that left rows out would show counts the run did not get.
Result<std::vector<Record>> ReadRecords(std::string_view bytes);

}  // namespace phrasecount::report
