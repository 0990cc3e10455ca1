#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lookup/elements.h"
#include "lookup/run_journal.h"
#include "platform/result.h"
#include "platform/system.h"
#include "record.h"

// The window's records: each phrase of its runs as the batch records it, kept beside the
// run's journal as each phrase is logged and, for the whole session, in memory.
namespace phrasecount::records {

// A record that holds its own text.
struct KeptRecord {
    long long index = 0;
    std::string phrase;
    std::optional<std::uint64_t> count;
    Outcome outcome = Outcome::Ok;
    std::string reason, time, host, fragment;

    Record View() const { return {index, phrase, count, outcome, reason, time, host, fragment}; }
};

// The fetch of the run, keeping the last page it got so that its count and whether it was
// the verification page are read from the page itself, as the batch reads them.
class PageKeepingFetch final : public PageFetcher {
  public:
    explicit PageKeepingFetch(PageFetcher& fetcher) : fetcher_(fetcher) {}
    FetchResult Get(const std::string& address) override;
    const std::string& page() const { return page_; }

  private:
    PageFetcher& fetcher_;
    std::string page_;
};

// The file beside a journal that holds its run's records: the journal's name with .jsonl.
std::string RecordsPathOf(const std::string& journal_path);

// The records of the runs since start-up. The runs nested in a run write to its file, as
// they write to its journal. The file is made when the first record comes (the journal is
// made by then, with the first line logged), and each record is handed to the system as it
// comes, so that a killed program leaves every record made. When the file cannot be
// written, Add returns the first failure of the outermost run, worded for the user, and
// nothing more; the records stay in memory all the same.
class RunRecords {
  public:
    explicit RunRecords(const RunJournal& journal) : journal_(journal) {}

    void BeginRun();
    void EndRun();

    // The phrase's record from its outcome and the page the fetch got.
    Result<void> Add(const PhraseOutcome& outcome, const std::string& page,
                     const std::string& host);

    const std::vector<KeptRecord>& all() const { return all_; }
    // The records file of the outermost run; empty before its first record.
    const std::string& Path() const { return path_; }

  private:
    const RunJournal& journal_;
    std::vector<KeptRecord> all_;
    int depth_ = 0;
    NewFile file_;
    std::string path_;
    bool failed_ = false;
};

// One run's phrases into the RunRecords, with the run's fetch and host, for its life; the
// phrases go on to `next` too. A file that cannot be written is said on `report`.
class RunRecorder final : public RunObserver {
  public:
    RunRecorder(RunRecords& records, const PageKeepingFetch& fetch, std::string host,
                RunObserver* next, std::ostream& report)
        : records_(records), fetch_(fetch), host_(std::move(host)), next_(next), report_(report) {
        records_.BeginRun();
    }
    ~RunRecorder() override { records_.EndRun(); }
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    void PhraseStarted(int index, int count) override {
        if (next_ != nullptr) next_->PhraseStarted(index, count);
    }
    void PhraseDone(const PhraseOutcome& outcome) override;

  private:
    RunRecords& records_;
    const PageKeepingFetch& fetch_;
    std::string host_;
    RunObserver* next_;
    std::ostream& report_;
};

}  // namespace phrasecount::records
