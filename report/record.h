#pragma once

#include "records/record_reading.h"

// One phrase of a run as the batch's and the window's record files hold it, read back by the
// records library: index, phrase, count, outcome, reason, time, host and fragment, the text
// UTF-8 with the files' escapes as they stand.
namespace phrasecount::report {

using Record = records::StoredRecord;
using records::Outcome;
using records::OutcomeName;

}  // namespace phrasecount::report
