#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace phrasecount::batch {

// How much of an earlier output file stands: its complete records, in order from the
// first phrase of the list, and its header. A last record cut short (the process killed
// while writing it) does not count, and is cut off before the run appends.
struct Recorded {
    std::size_t records = 0;  // the run goes on with the phrase after these
    std::size_t keep_bytes = 0;
    std::string error;  // the file is not this format's record of this phrase list
};

Recorded ReadRecorded(Format format, std::string_view file,
                      const std::vector<std::string_view>& phrases);

}  // namespace phrasecount::batch
