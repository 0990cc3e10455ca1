#include "recording.h"

#include <optional>

#include "lookup/error_text.h"
#include "lookup/lookup_run.h"
#include "lookup/page_count.h"
#include "platform/terminal.h"
#include "resume.h"
#include "say.h"
#include "terminal_text.h"

namespace phrasecount::batch {

bool RecordKeeper::Keep(RecordFile& file, std::string_view bytes) {
    if (shares_terminal_) progress_.Clear();
    if (!kept_) return false;
    kept_ = file.Write(bytes);
    if (kept_) return true;
    RequestStop();
    return false;
}

void LogRecords::AppendLine(std::string_view line) {
    if (fetch_.stopped()) return;
    std::string record(line);
    record += "\r\n";
    const long long number = static_cast<long long>(first_) + ++logged_;
    if (!terminal_codeset_.empty()) {
        keeper_.Keep(file_, TerminalText(record, terminal_codeset_));
        return;
    }
    if (!keeper_.Keep(file_, record) || marks_ == nullptr) return;
    const long long end = file_.Position();
    if (end >= 0)
        keeper_.Keep(*marks_, RecordMark(number, static_cast<std::uint64_t>(end), record));
}

void RunCount::PhraseDone(const PhraseOutcome& outcome) {
    if (outcome.ok)
        ++looked_up_;
    else
        ++failures_;
    done_ = RecordNumber(first_, outcome.index);
    const bool blocked = !outcome.ok && watch_.blocked();
    if (blocked) ++blocked_;
    blocked_in_a_row_ = blocked ? blocked_in_a_row_ + 1 : 0;
}

void FormatRecords::PhraseDone(const PhraseOutcome& outcome) {
    keeper_.Keep(
        file_, FormatRecord(format_,
                            {RecordNumber(first_, outcome.index), outcome.phrase, outcome.fragment,
                             outcome.ok, outcome.failure, !outcome.ok && watch_.blocked(),
                             outcome.ok ? PageCount(result_.text()) : std::nullopt}));
}

void SheetRecords::PhraseDone(const PhraseOutcome& outcome) {
    if (!kept_) return;
    // The row is held by the library until the workbook is written; one it refused stops
    // the run, as a record that cannot be kept does.
    kept_ = sheet_.AddRow(
        SheetCells({RecordNumber(first_, outcome.index), outcome.phrase, outcome.fragment,
                    outcome.ok, outcome.failure, !outcome.ok && watch_.blocked(),
                    outcome.ok ? PageCount(result_.text()) : std::nullopt}));
    if (!kept_) RequestStop();
}

Result<void> SheetRecords::Finish() {
    if (!kept_) return kept_;
    return sheet_.Finish();
}

void FailureReasons::PhraseDone(const PhraseOutcome& outcome) {
    if (outcome.ok) return;
    progress_.Clear();
    Complain(fd_, "phrase " + std::to_string(RecordNumber(first_, outcome.index)) + " " +
                      TerminalText(QuotedCut(outcome.phrase), LocaleCodeset()) + ": " +
                      std::string(outcome.failure));
}

void VerificationStop::PhraseDone(const PhraseOutcome&) {
    if (count_.blocked_in_a_row() != kBlockedInARow) return;
    asked_to_verify_ = true;
    RequestStop();
}

}  // namespace phrasecount::batch
