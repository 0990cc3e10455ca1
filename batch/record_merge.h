#pragma once

#include <string>
#include <vector>

#include "lookup/packed_phrases.h"
#include "platform/output_lock.h"
#include "platform/result.h"
#include "records/record.h"

// A resumed or retried run appends its records after the earlier ones, out of list order
// where it filled holes; once it ends, the file is written again with one record per
// phrase, its answer, in list order, and nothing else: what a reader of the file or of an
// export of it sees. The merged file takes the old one's place in one step, so that a kill
// leaves the one or the other, and a file left unmerged reads the same (resume.h).
namespace phrasecount::batch {

// Where the merged file is written before it takes the place of `path`.
std::string MergedPath(const std::string& path);

// A log and its marks file take their places in two steps, the log first. Before an output
// is read again: a merge cut short before the log's step is taken back (the old log and
// marks stand), one cut short between the two is completed. An output written from the
// start takes back whatever an earlier merge left.
Result<void> FinishMerge(const std::string& output, bool log);
void DiscardMerge(const std::string& output, bool log);

// `locks` hold the output (and its marks) for this run; they are given up for locks of the
// merged files just before those take their places.
Result<void> MergeRecords(records::Format format, const std::string& output,
                          const PackedPhrases& phrases, std::vector<OutputLock>& locks);

}  // namespace phrasecount::batch
