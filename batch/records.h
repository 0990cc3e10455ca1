#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx_sheet.h"

namespace phrasecount::batch {

enum class Format { Log, Tsv, Jsonl, Csv, Xlsx };

// One phrase of a run as the record files hold it. Text is GBK bytes.
struct Record {
    long long number = 0;  // 1-based, in the whole phrase list
    std::string_view phrase;
    std::string_view fragment;
    bool ok = false;
    std::string_view failure;            // why the fetch failed; empty when ok
    bool blocked = false;                // the service answered with its verification page
    std::optional<std::uint64_t> count;  // the page's own count (PageCount), when it states one
};

// What a file of the format starts with before its first record; empty for most.
std::string_view FileHeader(Format format);

// The record as one piece, ready to be written and flushed. Log: the log pane's line with
// its CR LF, GBK as it stands. Tsv: one UTF-8 row of index, phrase, count, fragment and
// outcome, its fields escaped. Jsonl: one UTF-8 JSON object of the same fields. Csv: one
// RFC 4180 row (CR LF) of the same fields, quoted where a field holds a comma, a quote or a
// line break.
std::string FormatRecord(Format format, const Record& record);

// The outcome field: "ok", or "blocked: " or "failed: " and the reason.
std::string Outcome(const Record& record);

// The spreadsheet's columns and one record's cells in them (Xlsx): the fields of the other
// formats, the text as a person reads it (GbkEscapes::ForPeople).
std::vector<SheetColumn> SheetColumns();
std::vector<std::string> SheetCells(const Record& record);

// The phrase as a Tsv, Jsonl or Csv record writes it, for matching a file against the list.
std::string PhraseField(Format format, std::string_view phrase);

}  // namespace phrasecount::batch
