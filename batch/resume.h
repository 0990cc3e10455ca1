#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lookup/packed_phrases.h"
#include "platform/result.h"
#include "records/record.h"

namespace phrasecount::batch {

// How much of an earlier output file stands: its complete records, in order from the
// first phrase of the list, and its header. A last record cut short (the process killed
// while writing it) does not count, and is cut off before the run appends.
struct Recorded {
    std::size_t records = 0;  // the run goes on with the phrase after these
    std::size_t keep_bytes = 0;
    std::size_t keep_mark_bytes = 0;  // of the log format's marks file
};

// `marks` is the log format's marks file (empty when there is none). Refused when the file
// is not this format's record of this phrase list, or of the older shape.
Result<Recorded> ReadRecorded(records::Format format, std::string_view file,
                              const PackedPhrases& phrases, std::string_view marks = {});

}  // namespace phrasecount::batch
