#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lookup/packed_phrases.h"
#include "platform/result.h"
#include "records.h"

namespace phrasecount::batch {

// How much of an earlier output file stands: its complete records, in order from the
// first phrase of the list, and its header. A last record cut short (the process killed
// while writing it) does not count, and is cut off before the run appends.
struct Recorded {
    std::size_t records = 0;  // the run goes on with the phrase after these
    std::size_t keep_bytes = 0;
    std::size_t keep_mark_bytes = 0;  // of the log format's marks file
};

// A log record is the phrase, a colon, the fragment and CR LF, and a fragment may hold any
// bytes, CR LF and a next phrase's "phrase:" among them; so no record end can be told from
// the file alone. Beside a log file, its marks file holds one line per record, written once
// the record is: the record's number, the offset where it ends and a hash of its bytes.
std::string MarksPath(const std::string& output);
std::string RecordMark(long long number, std::uint64_t end, std::string_view record);

// `marks` is the log format's marks file (empty when there is none); other formats' records
// are lines of their own and need none. A log record counts only when its mark proves it
// whole: it begins with its phrase and a colon, ends in CR LF where the mark says and has
// the mark's hash. Refused when the file is not this format's record of this phrase list.
Result<Recorded> ReadRecorded(Format format, std::string_view file, const PackedPhrases& phrases,
                              std::string_view marks = {});

}  // namespace phrasecount::batch
