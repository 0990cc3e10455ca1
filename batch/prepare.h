#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "lookup/packed_phrases.h"
#include "options.h"
#include "phrase_indexes.h"
#include "platform/output_lock.h"
#include "platform/result.h"
#include "record_file.h"
#include "records/xlsx_sheet.h"
#include "streams.h"

namespace phrasecount::batch {

// A batch ready to run: the host, the phrase list and where the records go, with the
// output file made (or kept to its resumed records) and its header written.
struct PreparedBatch {
    std::string host;  // as it goes into the address
    // A list of a million costs its bytes and an end each, not a string each.
    PackedPhrases phrases;
    std::size_t recorded = 0;  // phrases an earlier run recorded (--resume)
    std::size_t holes = 0;     // of those, the ones whose answer has no count
    PhraseIndexes todo;        // the phrases this run looks up
    // Of those, the ones it looks up again (--retry): 0-based, in list order.
    std::vector<std::size_t> retried;
    // Whether the output is to be merged once the run ends (record_merge.h): its records
    // are not, or will not be, one per phrase in list order.
    bool merge = false;
    std::unique_ptr<RecordFile> records;
    std::unique_ptr<RecordFile> marks;  // the log format's marks file, for a log in a file
    std::vector<OutputLock> locks;      // the output file and its marks, this run's alone
    std::unique_ptr<XlsxSheet> sheet;   // the xlsx format's workbook, in place of `records`
};

// Everything a run needs from the command's options, in the order the window checks its own
// (the host first), or why there is no run: the error box's text, for exit status 2. A
// resumed run that keeps nothing says so on `streams.error` and starts again.
Result<PreparedBatch> PrepareBatch(const Options& options, const Streams& streams);

}  // namespace phrasecount::batch
