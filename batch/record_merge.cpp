#include "record_merge.h"

#include <limits>

#include "platform/output_file.h"
#include "platform/system.h"
#include "record_file.h"
#include "records/record_reading.h"
#include "records/record_text.h"
#include "resume.h"

namespace phrasecount::batch {
namespace {

// The bytes as a whole file on disk under `path`, or why not.
Result<void> WriteWhole(const std::string& path, std::string_view bytes) {
    RecordFile file(-1);
    if (Result<void> opened = RecordFile::Open(path, -1, file); !opened) return opened;
    if (Result<void> wrote = file.Write(bytes); !wrote) return wrote;
    return file.Sync();
}

}  // namespace

std::string MergedPath(const std::string& path) { return path + ".merged"; }

Result<void> FinishMerge(const std::string& output, bool log) {
    const std::string marks = records::MarksPath(output);
    if (PathExists(MergedPath(output))) {
        DiscardMerge(output, log);
        return {};
    }
    // The log is the merged one already; its marks are these.
    if (log && PathExists(MergedPath(marks))) return PutFileInPlace(MergedPath(marks), marks);
    return {};
}

void DiscardMerge(const std::string& output, bool log) {
    RemoveFile(MergedPath(output));
    if (log) RemoveFile(MergedPath(records::MarksPath(output)));
}

Result<void> MergeRecords(records::Format format, const std::string& output,
                          const PackedPhrases& phrases, std::vector<OutputLock>& locks) {
    const bool log = format == records::Format::Log;
    const std::string marks_path = records::MarksPath(output);
    const std::string cannot =
        "Cannot put the records of file \"" + FullPath(output) + "\" in list order. ";
    constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    const FileRead file = ReadSharedFile(output, kWhole);
    const FileRead marks = log ? ReadSharedFile(marks_path, kWhole) : FileRead(std::string());
    if (!file || !marks) {
        const std::string& reason = (!file ? file : marks).error().reason;
        return Fail(cannot + (reason.empty() ? "It is too large to load" : reason));
    }
    const Result<Standing> standing = StandingOf(format, *file, phrases, *marks);
    if (!standing) return Fail(cannot + standing.error());

    std::string merged(records::FileHeader(format));
    std::string merged_marks;
    for (const std::uint32_t answer : standing->answer) {
        if (answer == 0) continue;
        const records::StoredRecord& record = standing->stored.records[answer - 1];
        const std::string_view bytes =
            std::string_view(*file).substr(record.begin, record.end - record.begin);
        merged += bytes;
        if (log)
            merged_marks += records::RecordMark(record.index, merged.size(), record.phrase.size(),
                                                bytes, record.outcome);
    }
    // The merged files are this run's before they are written, and stay so in their places.
    std::vector<OutputLock> merged_locks;
    Result<void> done;
    for (const std::string& path : log ? std::vector{MergedPath(output), MergedPath(marks_path)}
                                       : std::vector{MergedPath(output)}) {
        Result<OutputLock, OutputLockError> lock = OutputLock::Take(path);
        if (!lock) {
            done = Fail(lock.error().reason);
            break;
        }
        merged_locks.push_back(std::move(*lock));
    }
    if (done) done = WriteWhole(MergedPath(output), merged);
    if (done && log) done = WriteWhole(MergedPath(marks_path), merged_marks);
    // Windows puts no file in the place of one that is held open.
    if (done) locks.clear();
    if (done) done = PutFileInPlace(MergedPath(output), output);
    if (!done) {
        DiscardMerge(output, log);
        return Fail(cannot + done.error());
    }
    if (log) {
        if (Result<void> placed = PutFileInPlace(MergedPath(marks_path), marks_path); !placed)
            return Fail(cannot + placed.error());
    }
    locks = std::move(merged_locks);
    return {};
}

}  // namespace phrasecount::batch
