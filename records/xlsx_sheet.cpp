#include "xlsx_sheet.h"

#include <xlsxwriter.h>

#include <atomic>
#include <cstdio>
#include <random>

#include "platform/library_path.h"
#include "platform/paths.h"
#include "platform/system.h"

#ifndef _WIN32
#include <locale.h>
#endif

namespace phrasecount {

namespace {

// The rows a sheet holds below its header; a longer run goes on in a sheet after it.
constexpr lxw_row_t kRowsPerSheet = 1048575;

// A number with more digits than this is not held exactly by a spreadsheet's numbers.
constexpr std::size_t kExactDigits = 15;

// The library prints numbers with the C runtime, which follows the locale's decimal
// separator; a window's toolkit sets the user's locale, and a comma would spoil the file.
class CNumbers {
  public:
#ifdef _WIN32
    // Nothing sets the C runtime's locale on Windows: its numbers are C's already.
    CNumbers() {}
    ~CNumbers() {}
#else
    CNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", nullptr)) {
        if (c_ != nullptr) before_ = uselocale(c_);
    }
    ~CNumbers() {
        if (c_ == nullptr) return;
        uselocale(before_);
        freelocale(c_);
    }

  private:
    locale_t c_ = nullptr;
    locale_t before_ = nullptr;
#endif
};

bool Digits(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ", or nothing.
bool ReadTime(const std::string& text, lxw_datetime& time) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char end = 0;
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &end) != 7 ||
        end != 'Z' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return false;
    time = lxw_datetime{year, month, day, hour, minute, static_cast<double>(second)};
    return true;
}

std::string Grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string CellText(std::string_view utf8) {
    std::size_t characters = 0;
    for (const char byte : utf8) characters += StartsCharacter(byte) ? 1 : 0;
    std::string text;
    if (characters <= kCellCharacters) {
        text.assign(utf8);
    } else {
        const std::string note =
            " [cut here: the whole text had " + Grouped(characters) + " characters]";
        const std::size_t keep = kCellCharacters - note.size();  // the note is ASCII
        std::size_t end = 0;
        for (std::size_t kept = 0; end < utf8.size(); ++end) {
            if (StartsCharacter(utf8[end]) && kept++ == keep) break;
        }
        text.assign(utf8.substr(0, end));
        text += note;
    }
    // The library takes C strings: a NUL would end the cell early.
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at))
        text.replace(at, 1, "\\x00");
    return text;
}

struct XlsxSheet::Book {
    std::string path;
    std::string part;  // the file the library writes, beside `path`
    std::vector<SheetColumn> columns;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* header = nullptr;
    lxw_format* text = nullptr;
    lxw_format* time = nullptr;
    lxw_row_t row = 0;  // the last row written in `sheet`
    int sheets = 0;

    ~Book() {
        if (workbook == nullptr) return;
        // Unfinished: closing is the library's one way to free it; the file goes.
        workbook_close(workbook);
        RemoveFile(part);
    }

    void EndSheet() {
        worksheet_autofilter(sheet, 0, 0, row, static_cast<lxw_col_t>(columns.size() - 1));
    }

    Result<void> NewSheet() {
        ++sheets;
        const std::string name = sheets == 1 ? "counts" : "counts " + std::to_string(sheets);
        sheet = workbook_add_worksheet(workbook, name.c_str());
        if (sheet == nullptr) return Fail("the workbook cannot take another sheet");
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            lxw_format* format = columns[c].kind == CellKind::Text   ? text
                                 : columns[c].kind == CellKind::Time ? time
                                                                     : nullptr;
            worksheet_set_column(sheet, column, column, columns[c].width, format);
            worksheet_write_string(sheet, 0, column, columns[c].name.c_str(), header);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        row = 0;
        return {};
    }
};

XlsxSheet::XlsxSheet() = default;
XlsxSheet::~XlsxSheet() = default;

Result<void> XlsxSheet::Begin(const std::string& path, std::vector<SheetColumn> columns) {
    book_.reset();
    auto book = std::make_unique<Book>();
    book->path = path;
    book->columns = std::move(columns);
    if (book->columns.empty()) return Fail("a sheet needs a column");
    // A name of its own in plain ASCII, which every code page spells.
    static std::atomic<int> made{0};
    const std::string name = ".phrasecount-" + std::to_string(std::random_device{}()) + "-" +
                             std::to_string(++made) + ".xlsx.part";
    const std::string folder = FolderOfPath(path);
    book->part = JoinedPath(folder, name);
    const Result<std::string> narrow = NarrowPathForLibrary(folder, name);
    if (!narrow) return Fail(narrow.error());

    const CNumbers c_numbers;
    // Rows go to the file as they come rather than all staying in memory to the end.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book->workbook = workbook_new_opt(narrow->c_str(), &options);
    if (book->workbook == nullptr) return Fail("the workbook could not be started");
    book->header = workbook_add_format(book->workbook);
    format_set_bold(book->header);
    book->text = workbook_add_format(book->workbook);
    format_set_num_format(book->text, "@");  // what a person types there stays text too
    book->time = workbook_add_format(book->workbook);
    format_set_num_format(book->time, "yyyy-mm-dd hh:mm:ss");
    if (Result<void> sheet = book->NewSheet(); !sheet) return sheet;
    book_ = std::move(book);
    return {};
}

Result<void> XlsxSheet::AddRow(const std::vector<std::string>& cells) {
    if (!book_) return Fail("the workbook is not open");
    Book& book = *book_;
    const CNumbers c_numbers;
    if (book.row == kRowsPerSheet) {
        book.EndSheet();
        if (Result<void> sheet = book.NewSheet(); !sheet) return sheet;
    }
    const lxw_row_t row = ++book.row;
    for (std::size_t c = 0; c < cells.size() && c < book.columns.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        const std::string& value = cells[c];
        if (value.empty()) continue;
        lxw_error error = LXW_NO_ERROR;
        lxw_datetime time{};
        if (book.columns[c].kind == CellKind::Number && Digits(value) &&
            value.size() <= kExactDigits) {
            error = worksheet_write_number(book.sheet, row, column, std::stod(value), nullptr);
        } else if (book.columns[c].kind == CellKind::Time && ReadTime(value, time)) {
            error = worksheet_write_datetime(book.sheet, row, column, &time, book.time);
        } else {
            // Text, and a number or a time that is not one, kept as it was written.
            error =
                worksheet_write_string(book.sheet, row, column, CellText(value).c_str(), book.text);
        }
        if (error != LXW_NO_ERROR) return Fail(lxw_strerror(error));
    }
    return {};
}

Result<void> XlsxSheet::Finish() {
    if (!book_) return Fail("the workbook is not open");
    std::unique_ptr<Book> book = std::move(book_);
    const CNumbers c_numbers;
    book->EndSheet();
    const lxw_error error = workbook_close(book->workbook);
    book->workbook = nullptr;
    if (error != LXW_NO_ERROR) {
        RemoveFile(book->part);
        return Fail(lxw_strerror(error));
    }
    // A device put there meanwhile is not replaced by a file.
    if (NamesADevice(book->path)) {
        RemoveFile(book->part);
        return Fail("a workbook is written to a file, not to a device");
    }
    if (Result<void> placed = PutFileInPlace(book->part, book->path); !placed) {
        RemoveFile(book->part);
        return placed;
    }
    return {};
}

}  // namespace phrasecount
