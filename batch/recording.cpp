#include "recording.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "lookup/error_text.h"
#include "lookup/lookup_run.h"
#include "lookup/page_count.h"
#include "platform/terminal.h"
#include "records/record_reading.h"
#include "records/record_table.h"
#include "records/record_text.h"
#include "say.h"
#include "stop_flag.h"
#include "terminal_text.h"

namespace phrasecount::batch {

using records::Outcome;
using records::Record;

bool RecordKeeper::Keep(RecordFile& file, std::string_view bytes) {
    if (shares_terminal_) progress_.Clear();
    if (!kept_) return false;
    kept_ = file.Write(bytes);
    if (kept_) return true;
    RequestStop();
    return false;
}

void RecordWriter::Write(const Record& record) {
    if (sheet_ != nullptr) {
        if (!sheet_kept_) return;
        // The row is held by the library until the workbook is written; one it refused stops
        // the run, as a record that cannot be kept does.
        sheet_kept_ = sheet_->AddRow(records::SheetCells(record));
        if (!sheet_kept_) RequestStop();
        return;
    }
    const std::string bytes = records::FormatRecord(format_, record);
    if (format_ != records::Format::Log) {
        keeper_.Keep(file_, bytes);
        return;
    }
    if (!terminal_codeset_.empty()) {
        keeper_.Keep(file_, TerminalText(bytes, terminal_codeset_));
        return;
    }
    if (!keeper_.Keep(file_, bytes) || marks_ == nullptr) return;
    const long long end = file_.Position();
    if (end >= 0)
        keeper_.Keep(*marks_, records::RecordMark(record.index, static_cast<std::uint64_t>(end),
                                                  record.phrase.size(), bytes, record.outcome));
}

Result<void> RecordWriter::FinishSheet() {
    if (sheet_ == nullptr || !sheet_kept_) return sheet_kept_;
    return sheet_->Finish();
}

void PhraseRecorder::PhraseDone(const PhraseOutcome& outcome) {
    if (fetch_.stopped()) return;
    const std::optional<std::uint64_t> count =
        outcome.ok ? PageCount(result_.shown_page()) : std::nullopt;
    const Outcome kind = outcome.ok         ? (count ? Outcome::Ok : Outcome::NoCount)
                         : watch_.blocked() ? Outcome::Blocked
                                            : Outcome::Failed;
    const std::string time = records::UtcTime(std::chrono::system_clock::now());
    const Record record{
        .index =
            static_cast<long long>(phrases_.indexes[static_cast<std::size_t>(outcome.index)]) + 1,
        .phrase = outcome.phrase,
        .count = count,
        .outcome = kind,
        .reason = kind == Outcome::NoCount ? records::kNoCountReason : outcome.failure,
        .time = time,
        .host = phrases_.host,
        .fragment = outcome.fragment};

    writer_.Write(record);
    ++done_;
    if (std::binary_search(phrases_.retried.begin(), phrases_.retried.end(),
                           static_cast<std::size_t>(record.index - 1)))
        ++retried_done_;
    switch (kind) {
        case Outcome::Ok:
            ++summary_.counted;
            break;
        case Outcome::NoCount:
            ++summary_.no_count;
            break;
        case Outcome::Failed:
            ++summary_.failed;
            break;
        case Outcome::Blocked:
            ++summary_.blocked;
            break;
    }
    blocked_in_a_row_ = kind == Outcome::Blocked ? blocked_in_a_row_ + 1 : 0;
    if (kind != Outcome::Ok) SayReason(record);
    // The progress line counts this run's phrases: a retry looks up phrases recorded before.
    const long long before = phrases_.list_size - static_cast<long long>(phrases_.indexes.size());
    progress_.PhraseDone(before + done_, static_cast<int>(summary_.failures()));
    if (blocked_in_a_row_ == kBlockedInARow) {
        asked_to_verify_ = true;
        RequestStop();
    }
}

void PhraseRecorder::SayReason(const Record& record) {
    if (reasons_fd_ < 0) return;
    progress_.Clear();
    // The reason may quote the page (the verification page's title): GBK, as the phrase.
    const std::string codeset = LocaleCodeset();
    Complain(reasons_fd_, "phrase " + std::to_string(record.index) + " " +
                              TerminalText(QuotedCut(record.phrase), codeset) + ": " +
                              TerminalText(record.reason, codeset));
}

}  // namespace phrasecount::batch
