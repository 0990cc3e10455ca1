#include "resume.h"

#include "records/record_text.h"

namespace phrasecount::batch {
namespace {

constexpr std::string_view kNotThisList = "It does not hold the records of this phrase list";

using records::Outcome;
using records::StoredRecord;

// Whether a later record of a phrase takes the place of its answer so far: never where it
// would lose a count.
bool Replaces(const StoredRecord& later, const StoredRecord& earlier) {
    return later.outcome == Outcome::Ok || earlier.outcome != Outcome::Ok;
}

}  // namespace

bool Counted(const Standing& standing, std::size_t phrase) {
    const std::uint32_t answer = standing.answer[phrase];
    return answer != 0 && standing.stored.records[answer - 1].outcome == Outcome::Ok;
}

Result<Standing> StandingOf(records::Format format, std::string_view file,
                            const PackedPhrases& phrases, std::string_view marks) {
    Result<records::StoredRecords> stored = records::ReadRecords(format, file, marks);
    if (!stored) return Fail(stored.error());
    Standing standing;
    standing.stored = std::move(*stored);
    standing.answer.assign(phrases.size(), 0);
    const std::vector<StoredRecord>& all = standing.stored.records;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const StoredRecord& record = all[i];
        const bool of_the_list =
            record.index >= 1 && static_cast<std::size_t>(record.index) <= phrases.size() &&
            record.phrase ==
                records::PhraseField(format, phrases[static_cast<std::size_t>(record.index - 1)]);
        if (!of_the_list) {
            if (standing.dropped++ == 0) standing.first_dropped = record.index;
            standing.in_order = false;
            continue;
        }
        std::uint32_t& answer = standing.answer[static_cast<std::size_t>(record.index - 1)];
        if (answer == 0) {
            ++standing.answered;
            // The next phrase of the list, as a run that was never stopped writes them.
            if (record.index != static_cast<long long>(standing.answered))
                standing.in_order = false;
            answer = static_cast<std::uint32_t>(i + 1);
            continue;
        }
        standing.in_order = false;
        if (Replaces(record, all[answer - 1])) answer = static_cast<std::uint32_t>(i + 1);
    }
    if (!all.empty() && standing.answered == 0) return Fail(std::string(kNotThisList));
    return standing;
}

}  // namespace phrasecount::batch
