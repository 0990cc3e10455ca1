#include "run_records.h"

#include <chrono>

#include "lookup/page_count.h"
#include "lookup/verification.h"
#include "record_text.h"

namespace phrasecount::records {

FetchResult PageKeepingFetch::Get(const std::string& address) {
    FetchResult got = fetcher_.Get(address);
    if (got)
        page_ = *got;
    else
        page_.clear();
    return got;
}

std::string RecordsPathOf(const std::string& journal_path) {
    std::string path = journal_path;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0)
        path.resize(path.size() - 4);
    return path + ".jsonl";
}

void RunRecords::BeginRun() {
    if (depth_++ > 0) return;
    file_.Close();
    path_.clear();
    failed_ = false;
}

void RunRecords::EndRun() {
    if (--depth_ > 0) return;
    file_.Close();
}

Result<void> RunRecords::Add(const PhraseOutcome& outcome, const std::string& page,
                             const std::string& host) {
    KeptRecord record;
    record.index = static_cast<long long>(outcome.index) + 1;
    record.phrase = std::string(outcome.phrase);
    record.fragment = std::string(outcome.fragment);
    record.host = host;
    record.time = UtcTime(std::chrono::system_clock::now());
    if (!outcome.ok) {
        record.outcome = Outcome::Failed;
        record.reason = std::string(outcome.failure);
    } else if (IsVerificationPage(page)) {
        record.outcome = Outcome::Blocked;
        record.reason =
            "the service asks for verification (" + std::string(kVerificationTitle) + ")";
    } else if ((record.count = PageCount(page))) {
        record.outcome = Outcome::Ok;
    } else {
        record.outcome = Outcome::NoCount;
        record.reason = std::string(kNoCountReason);
    }
    all_.push_back(std::move(record));

    if (failed_ || depth_ == 0) return {};
    if (!file_.IsOpen()) {
        const std::string& journal = journal_.Path();
        if (journal.empty()) return {};  // the journal said why it has no file
        const std::string path = RecordsPathOf(journal);
        const Result<NewFile::Outcome> created = file_.Create(path);
        if (!created || *created != NewFile::Outcome::Created) {
            failed_ = true;
            return Fail("Cannot write the run's records to \"" + path + "\". " +
                        (created ? std::string("The file is there already") : created.error()));
        }
        path_ = path;
    }
    if (Result<void> wrote = file_.Write(FormatRecord(Format::Jsonl, all_.back().View())); !wrote) {
        failed_ = true;
        return Fail("Cannot write the run's records to \"" + path_ + "\". " + wrote.error());
    }
    return {};
}

void RunRecorder::PhraseDone(const PhraseOutcome& outcome) {
    if (const Result<void> kept = records_.Add(outcome, fetch_.page(), host_); !kept)
        report_ << "phrasecount: " << kept.error() << ".\n" << std::flush;
    if (next_ != nullptr) next_->PhraseDone(outcome);
}

}  // namespace phrasecount::records
