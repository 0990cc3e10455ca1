#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "record.h"
#include "run_records.h"
#include "xlsx_sheet.h"

// Records as a table of a spreadsheet (xlsx), and a set of them saved as a file of the
// format its name asks for.
namespace phrasecount::records {

// The workbook's columns, the record's fields in their order, and one record's cells in
// them: the text as a person reads it (GbkEscapes::ForPeople).
std::vector<SheetColumn> SheetColumns();
std::vector<std::string> SheetCells(const Record& record);

// The format a file's name asks for by its extension (.xlsx, .csv, .tsv, .jsonl, in any
// case); nothing for another.
std::optional<Format> TableFormatOf(std::string_view path);

// The records saved to `path` in the format its name asks for, with the batch's writers,
// whole or not at all: until every byte is written they go to a file beside it. The
// reasons are the user's words.
Result<void> SaveRecordsAs(const std::string& path, const std::vector<KeptRecord>& records);

}  // namespace phrasecount::records
