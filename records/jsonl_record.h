#pragma once

#include <optional>
#include <string_view>

#include "record_reading.h"

// One JSONL line as a record. The lines the programs write are flat objects of the record's
// keys in their order, with no spaces and no escapes; those are read by a scan of their own,
// since a JSON parser building a value per line is most of the time a million records take.
// Any other line goes through the parser, so both read every line alike.
namespace phrasecount::records {

// The record of a line written as the programs write it; nothing when the line is any other
// (the parser's to read), whether a record or not.
std::optional<StoredRecord> PlainJsonRecord(std::string_view line);

// The record of any line, through the JSON parser; nothing when it is no record.
// `old_shape`: set when it is a record of the older shape.
std::optional<StoredRecord> ParsedJsonRecord(std::string_view line, bool& old_shape);

}  // namespace phrasecount::records
