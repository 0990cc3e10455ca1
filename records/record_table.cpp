#include "record_table.h"

#include <atomic>
#include <random>

#include "gbk/to_utf8.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "record_text.h"

namespace phrasecount::records {

namespace {

bool EndsWith(std::string_view path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

std::string ForPeople(std::string_view gbk) { return GbkToUtf8(gbk, GbkEscapes::ForPeople); }

Result<void> SaveSheet(const std::string& path, const std::vector<KeptRecord>& records) {
    XlsxSheet sheet;
    if (Result<void> begun = sheet.Begin(path, SheetColumns()); !begun) return begun;
    for (const KeptRecord& record : records)
        if (Result<void> added = sheet.AddRow(SheetCells(record.View())); !added) return added;
    return sheet.Finish();
}

Result<void> SaveText(const std::string& path, Format format,
                      const std::vector<KeptRecord>& records) {
    static std::atomic<int> made{0};
    const std::string part =
        JoinedPath(FolderOfPath(path), ".phrasecount-" + std::to_string(std::random_device{}()) +
                                           "-" + std::to_string(++made) + ".part");
    NewFile file;
    const Result<NewFile::Outcome> created = file.Create(part);
    if (!created) return Fail(created.error());
    if (*created != NewFile::Outcome::Created) return Fail("a file of the same name is in the way");
    std::string text(FileHeader(format));
    Result<void> wrote;
    for (const KeptRecord& record : records) {
        text += FormatRecord(format, record.View());
        if (text.size() >= (1u << 20)) {
            if (!(wrote = file.Write(text))) break;
            text.clear();
        }
    }
    if (wrote) wrote = file.Write(text);
    file.Close();
    if (wrote) wrote = PutFileInPlace(part, path);
    if (!wrote) RemoveFile(part);
    return wrote;
}

}  // namespace

std::vector<SheetColumn> SheetColumns() {
    return {{"index", CellKind::Number, 8},  {"phrase", CellKind::Text, 24},
            {"count", CellKind::Number, 14}, {"outcome", CellKind::Text, 10},
            {"reason", CellKind::Text, 30},  {"time", CellKind::Time, 20},
            {"host", CellKind::Text, 18},    {"fragment", CellKind::Text, 40}};
}

std::vector<std::string> SheetCells(const Record& record) {
    return {std::to_string(record.index),
            ForPeople(record.phrase),
            record.count ? std::to_string(*record.count) : std::string(),
            std::string(OutcomeName(record.outcome)),
            ForPeople(record.reason),
            std::string(record.time),
            ForPeople(record.host),
            ForPeople(record.fragment)};
}

std::optional<Format> TableFormatOf(std::string_view path) {
    if (EndsWith(path, ".xlsx")) return Format::Xlsx;
    if (EndsWith(path, ".csv")) return Format::Csv;
    if (EndsWith(path, ".tsv")) return Format::Tsv;
    if (EndsWith(path, ".jsonl")) return Format::Jsonl;
    return std::nullopt;
}

Result<void> SaveRecordsAs(const std::string& path, const std::vector<KeptRecord>& records) {
    const std::optional<Format> format = TableFormatOf(path);
    if (!format)
        return Fail("The file's name does not say its type: end it in .xlsx, .csv, .tsv or .jsonl");
    if (NamesADevice(path)) return Fail("a table is written to a file, not to a device");
    if (*format == Format::Xlsx) return SaveSheet(path, records);
    return SaveText(path, *format, records);
}

}  // namespace phrasecount::records
