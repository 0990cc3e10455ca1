#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "record.h"

// Reading a record file back: the records it holds whole, in the file's order, and where
// they end. A last record cut short (the process killed while writing it) is not one.
namespace phrasecount::records {

// A record as the file holds it: Tsv, Jsonl and Csv fields as their UTF-8 text with its
// escapes (a Csv field unquoted); Log: the phrase and the fragment in GBK, no count and no
// reason, time or host, the outcome from its mark.
struct StoredRecord {
    long long index = 0;
    std::string phrase;
    std::optional<std::uint64_t> count;
    Outcome outcome = Outcome::Ok;
    std::string reason;
    std::string time;
    std::string host;
    std::string fragment;
    std::size_t begin = 0;  // the record's bytes in the file
    std::size_t end = 0;
    std::size_t mark_end = 0;  // Log: where its mark ends in the marks file
};

struct StoredRecords {
    std::vector<StoredRecord> records;
    std::size_t keep_bytes = 0;       // the header and the whole records
    std::size_t keep_mark_bytes = 0;  // of the log format's marks file
};

// Why a file is not read: the first line of the messages' second sentence.
inline constexpr std::string_view kNotRecords = "It does not hold records of this format";
inline constexpr std::string_view kOldShape =
    "It holds records of the older shape (index, phrase, count, fragment, outcome) without "
    "the reason, time and host of each; write the records of this list to a new file";

// A log record is the phrase, a colon, the fragment and CR LF, and a fragment may hold any
// bytes, CR LF and a next phrase's "phrase:" among them; so no record end can be told from
// the file alone. Beside a log file, its marks file holds one line per record, written once
// the record is: "<index> <end> <phrase bytes> <hash> <outcome>", the offset where the
// record ends, how long its phrase is, a hash of its bytes and the outcome's words.
std::string MarksPath(const std::string& output);
std::string RecordMark(long long index, std::uint64_t end, std::size_t phrase_bytes,
                       std::string_view record, Outcome outcome);

// `marks` is the log format's marks file; the other formats' records are lines of their
// own. A log record counts only when its mark proves it whole: the record after the one
// before it, ending in CR LF where the mark says, with the mark's hash; the first mark that
// does not ends them. Refused when the file is not of the format or of the older shape.
Result<StoredRecords> ReadRecords(Format format, std::string_view file,
                                  std::string_view marks = {});

}  // namespace phrasecount::records
