#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "record.h"

namespace phrasecount::report {

// Every record of one record file (TSV or CSV with their header row, or JSONL), told apart
// by what the bytes start with, through the records library. A file that holds what is no
// record is refused, naming the line where it can: a report that left rows out would show
// counts the run did not get. A last record cut short (a run still writing) is not one.
Result<std::vector<Record>> ReadRecords(std::string_view bytes);

}  // namespace phrasecount::report
