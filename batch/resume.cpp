#include "resume.h"

#include "records/record_reading.h"
#include "records/record_text.h"

namespace phrasecount::batch {
namespace {

constexpr std::string_view kNotThisList = "It does not hold the records of this phrase list";

}  // namespace

Result<Recorded> ReadRecorded(records::Format format, std::string_view file,
                              const PackedPhrases& phrases, std::string_view marks) {
    const bool log = format == records::Format::Log;
    // A log of another list at all: refused rather than written over.
    if (log && !file.empty()) {
        const std::string head =
            phrases.size() == 0 ? std::string() : std::string(phrases[0]) + ':';
        if (head.empty() || !(file.starts_with(head) || std::string_view(head).starts_with(file)))
            return Fail(std::string(kNotThisList));
    }
    const Result<records::StoredRecords> stored = records::ReadRecords(format, file, marks);
    if (!stored) return Fail(stored.error());
    Recorded recorded;
    recorded.keep_bytes = log ? 0 : stored->keep_bytes;
    for (const records::StoredRecord& record : stored->records) {
        const std::size_t index = recorded.records;
        if (index >= phrases.size() || record.index != static_cast<long long>(index + 1) ||
            record.phrase != records::PhraseField(format, phrases[index])) {
            // A log's marks prove its records whole, and those of the list before them stand.
            if (log) break;
            return Fail(std::string(kNotThisList));
        }
        recorded.records = index + 1;
        recorded.keep_bytes = record.end;
        recorded.keep_mark_bytes = record.mark_end;
    }
    return recorded;
}

}  // namespace phrasecount::batch
