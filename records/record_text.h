#pragma once

#include <string>
#include <string_view>

#include "record.h"

// The record files' text. Tsv, Jsonl and Csv are UTF-8 with the fields, or keys, index,
// phrase, count, outcome, reason, time, host and fragment in that order; text that is not
// GBK is kept whole as \xNN escapes (gbk/to_utf8.h). Log is the log pane's line, GBK as it
// stands.
namespace phrasecount::records {

// What a file of the format starts with before its first record: Tsv's and Csv's header
// row; empty for Log and Jsonl.
std::string_view FileHeader(Format format);

// The record as one piece, ready to be written and flushed. Log: "phrase:fragment" and CR
// LF. Tsv: one row, LF-ended, its fields escaped so that none holds a tab or a line break.
// Jsonl: one JSON object (count a number or null) and LF. Csv: one RFC 4180 row (CR LF),
// quoted where a field holds a comma, a quote or a line break.
std::string FormatRecord(Format format, const Record& record);

// The phrase as a record of the format writes it, for matching a file against the list.
std::string PhraseField(Format format, std::string_view phrase);

}  // namespace phrasecount::records
