#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/packed_phrases.h"
#include "platform/result.h"
#include "records/record.h"
#include "records/record_reading.h"

namespace phrasecount::batch {

// What an earlier output holds of this phrase list, by one rule for every format: a record
// stands only where it is the record of that phrase, the phrase at its index whole (the
// record of "a:b" is not that of an edited "a"). A phrase's answer is its best record: the
// latest with a count, else the latest.
struct Standing {
    records::StoredRecords stored;  // as the file holds them, the dropped ones too
    // Per phrase of the list: 1 + the position in stored.records of its answer; 0: none.
    std::vector<std::uint32_t> answer;
    std::size_t answered = 0;     // phrases with an answer
    std::size_t dropped = 0;      // records of no phrase of the list
    long long first_dropped = 0;  // the index the first of them gives
    // The answers are the records, one per phrase from the first on, in list order: a run
    // that appends the next phrases leaves a file of one answer per phrase.
    bool in_order = true;
};

// `marks` is the log format's marks file (empty when there is none). Refused when the file
// is not this format's, of the older shape, or holds records but none of this list.
Result<Standing> StandingOf(records::Format format, std::string_view file,
                            const PackedPhrases& phrases, std::string_view marks = {});

// Whether the phrase's answer has a count.
bool Counted(const Standing& standing, std::size_t phrase);

}  // namespace phrasecount::batch
