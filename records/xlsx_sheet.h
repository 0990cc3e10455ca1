#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace phrasecount {

// What a column's cells are. Text: a text cell whatever it holds (never a formula, a number,
// a date or a truth value); Number: a number, from plain digits; Time: a date-time, from
// "YYYY-MM-DDTHH:MM:SSZ" (UTC). An empty value leaves the cell empty.
enum class CellKind { Text, Number, Time };

struct SheetColumn {
    std::string name;
    CellKind kind = CellKind::Text;
    double width = 12;  // in characters of the default font
};

// The most characters a spreadsheet cell holds.
inline constexpr std::size_t kCellCharacters = 32767;

// UTF-8 text as a cell can hold it: whole when it fits; else cut at a character, ending in a
// note that says it was cut and how many characters it had, the whole within
// kCellCharacters.
std::string CellText(std::string_view utf8);

// One sheet of rows under a header row that stays in view and carries filters, written as an
// xlsx workbook with libxlsxwriter. The file at `path` appears only when Finish has written
// the whole workbook: until then the rows go to a file of its own beside it, which an
// unfinished sheet removes.
class XlsxSheet {
  public:
    XlsxSheet();
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    // The reasons are the user's words.
    Result<void> Begin(const std::string& path, std::vector<SheetColumn> columns);
    // The row's cells, in the columns' order, as CellKind says.
    Result<void> AddRow(const std::vector<std::string>& cells);
    Result<void> Finish();

  private:
    struct Book;
    std::unique_ptr<Book> book_;
};

}  // namespace phrasecount
