#include "prepare.h"

#include <limits>
#include <optional>
#include <utility>

#include "list_bytes.h"
#include "lookup/phrase_file.h"
#include "lookup/search_host.h"
#include "platform/output_file.h"
#include "platform/system.h"
#include "record_merge.h"
#include "records/record_reading.h"
#include "records/record_table.h"
#include "records/record_text.h"
#include "resume.h"
#include "say.h"

namespace phrasecount::batch {
namespace {

// Whether the output file is the phrase list itself, under whatever name: writing the
// records would overwrite the list.
bool OutputIsTheList(const Options& options, int input) {
    if (options.output.empty()) return false;
    const std::optional<FileIdentity> output = IdentityOfFile(options.output);
    if (!output) return false;
    return output == (options.phrase_file == "-" ? IdentityOfDescriptor(input)
                                                 : IdentityOfFile(options.phrase_file));
}

// What of the output file an earlier run left stands, and so what this run looks up: the
// phrases without an answer and, for --retry, those whose answer has no count; the bytes to
// keep of the file and of its marks (-1: a new file).
struct ResumePoint {
    std::size_t recorded = 0;
    std::size_t holes = 0;
    PhraseIndexes todo;
    std::vector<std::size_t> retried;
    bool merge = false;
    long long keep_bytes = -1;
    long long keep_mark_bytes = -1;
};

Result<ResumePoint> FindResumePoint(const Options& options, const PackedPhrases& phrases,
                                    const std::string& marks_path, const Streams& streams) {
    ResumePoint point;
    const bool log = options.format == Format::Log;
    const bool goes_on = options.resume || options.retry;
    const std::string cannot_resume =
        "Cannot resume from file \"" + FullPath(options.output) + "\". ";
    const FileRead earlier =
        goes_on ? ReadSharedFile(options.output, std::numeric_limits<std::size_t>::max())
                : FileRead(std::string());
    if (!earlier && PathExists(options.output)) {
        const std::string& reason = earlier.error().reason;
        return Fail(cannot_resume + (reason.empty() ? "It is too large to load" : reason));
    }
    if (!goes_on || !earlier) {
        point.todo.Add(0, phrases.size());
        return point;
    }
    const bool marked = !marks_path.empty();
    const FileRead marks = marked
                               ? ReadSharedFile(marks_path, std::numeric_limits<std::size_t>::max())
                               : FileRead(std::string());
    const Result<Standing> standing =
        StandingOf(options.format, *earlier, phrases, marks ? std::string_view(*marks) : "");
    if (!standing) return Fail(cannot_resume + standing.error());
    if (log && standing->stored.records.empty() && !earlier->empty()) {
        // A log of another list at all: refused rather than written over.
        const std::string head =
            phrases.size() == 0 ? std::string() : std::string(phrases[0]) + ':';
        if (head.empty() ||
            !(earlier->starts_with(head) || std::string_view(head).starts_with(*earlier)))
            return Fail(cannot_resume + "It does not hold the records of this phrase list");
        if (marked)
            Say(streams.error, "phrasecount-batch: \"" + FullPath(marks_path) +
                                   "\" proves no record of \"" + FullPath(options.output) +
                                   "\" whole; the run starts again from the first phrase\n");
    }
    if (standing->dropped > 0)
        Say(streams.error, "phrasecount-batch: \"" + FullPath(options.output) +
                               "\": " + std::to_string(standing->dropped) +
                               (standing->dropped == 1
                                    ? " record is not that of the phrase at its index"
                                    : " records are not those of the phrases at their indexes") +
                               " in this list (the first: record " +
                               std::to_string(standing->first_dropped) +
                               "); left out, and their phrases looked up again\n");
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (standing->answer[i] == 0) {
            point.todo.Add(i, i + 1);
            continue;
        }
        ++point.recorded;
        if (Counted(*standing, i)) continue;
        ++point.holes;
        if (!options.retry) continue;
        point.todo.Add(i, i + 1);
        point.retried.push_back(i);
    }
    // Appending the phrases after the last answered keeps the file in list order; a hole
    // filled, or a record left out, does not.
    point.merge = !standing->in_order || (point.todo.size() > 0 && point.todo[0] < point.recorded);
    point.keep_bytes = static_cast<long long>(standing->stored.keep_bytes);
    point.keep_mark_bytes = static_cast<long long>(standing->stored.keep_mark_bytes);
    return point;
}

// Takes the file for this run before anything reads or cuts it, so that a second run on it
// is refused before it can touch the first one's records.
Result<void> TakeFile(const std::string& path, std::vector<OutputLock>& locks) {
    Result<OutputLock, OutputLockError> lock = OutputLock::Take(path);
    if (!lock) {
        const OutputLockError& error = lock.error();
        return Fail((error.held ? "Cannot write file \"" : "Cannot create file \"") +
                    FullPath(path) + "\". " + error.reason);
    }
    locks.push_back(std::move(*lock));
    return {};
}

}  // namespace

Result<PreparedBatch> PrepareBatch(const Options& options, const Streams& streams) {
    PreparedBatch batch;
    // The host first, as the window refuses a bad one before anything else.
    SearchHostSetting host = options.host ? ParseSearchHost(*options.host, "--host") : SearchHost();
    if (!host) return Fail(std::move(host).error());
    batch.host = std::move(*host);

    Result<PhraseFileText> read = options.phrase_file == "-" ? ReadPhraseInput(streams.input)
                                                             : ReadPhraseFile(options.phrase_file);
    if (!read) return Fail(std::move(read).error());
    const std::string list_name = options.phrase_file == "-"
                                      ? "standard input"
                                      : "file \"" + FullPath(options.phrase_file) + "\"";
    if (const Result<void> whole = NulByteRefusal(read->bytes, list_name); !whole)
        return Fail(whole.error());
    Result<std::string> list = ListAsGbk(std::move(read->bytes), options.encoding, list_name);
    if (!list) return Fail(std::move(list).error());
    if (OutputIsTheList(options, streams.input))
        return Fail("The output file \"" + FullPath(options.output) + "\" is the phrase list (" +
                    list_name + "): the records would overwrite it");
    if (!batch.phrases.AddText(std::move(*list), kPhraseCountLimit))
        return Fail(TooLargeToLoad(read->source));

    // The log format's marks file beside the output, which alone proves where its records end.
    // A terminal or a pipe named by -o keeps nothing to resume from, so it gets no marks.
    const bool marked =
        options.format == Format::Log && !options.output.empty() && !NamesADevice(options.output);
    const std::string marks_path = marked ? records::MarksPath(options.output) : std::string();
    const bool file_output = !options.output.empty() && !NamesADevice(options.output);
    // A workbook is not written in place: it takes the file's place, whole, when the run
    // ends, so there is nothing in the file for a second run to spoil meanwhile, and no empty
    // file is made in its name.
    if (file_output && options.format != Format::Xlsx) {
        if (const Result<void> taken = TakeFile(options.output, batch.locks); !taken)
            return Fail(taken.error());
        // What a merge cut short left is completed or taken back before anything reads the
        // output, and before its marks are taken: the merge may put others in their place.
        const bool log = options.format == Format::Log;
        if (!options.resume && !options.retry) {
            DiscardMerge(options.output, log);
        } else if (const Result<void> finished = FinishMerge(options.output, log); !finished) {
            return Fail("Cannot resume from file \"" + FullPath(options.output) + "\". " +
                        finished.error());
        }
    }
    if (marked) {
        if (const Result<void> taken = TakeFile(marks_path, batch.locks); !taken)
            return Fail(taken.error());
    }
    Result<ResumePoint> resume = FindResumePoint(options, batch.phrases, marks_path, streams);
    if (!resume) return Fail(resume.error());
    batch.recorded = resume->recorded;
    batch.holes = resume->holes;
    batch.todo = std::move(resume->todo);
    batch.retried = std::move(resume->retried);
    batch.merge = resume->merge && file_output;            // a device is never put in a place
    for (OutputLock& lock : batch.locks) lock.Announce();  // reading them closed a descriptor

    // Records in UTF-8 (Tsv, Jsonl) are shown as such on a Windows console.
    batch.records = std::make_unique<RecordFile>(
        streams.output, options.format == Format::Log ? TextCode::Gbk : TextCode::Utf8);
    if (options.format == Format::Xlsx) {
        // The workbook takes the rows, and the output file its place when the run ends.
        if (NamesADevice(options.output))
            return Fail("Cannot write \"" + FullPath(options.output) +
                        "\": a workbook is written to a file, not to a device");
        batch.sheet = std::make_unique<XlsxSheet>();
        if (const Result<void> begun = batch.sheet->Begin(options.output, records::SheetColumns());
            !begun)
            return Fail("Cannot write file \"" + FullPath(options.output) + "\". " + begun.error());
        return batch;
    }
    if (!options.output.empty()) {
        if (const Result<void> opened =
                RecordFile::Open(options.output, resume->keep_bytes, *batch.records);
            !opened)
            return Fail(opened.error());
    }
    if (marked) {
        batch.marks = std::make_unique<RecordFile>(-1);
        if (const Result<void> opened =
                RecordFile::Open(marks_path, resume->keep_mark_bytes, *batch.marks);
            !opened)
            return Fail(opened.error());
    }
    if (resume->keep_bytes <= 0) {
        if (const Result<void> wrote = batch.records->Write(records::FileHeader(options.format));
            !wrote)
            return Fail(wrote.error());
    }
    return batch;
}

}  // namespace phrasecount::batch
