// phrasecount-batch's spreadsheets as a spreadsheet program opens them: its xlsx and its CSV
// converted by LibreOffice (headless) and read back cell by cell, with each cell's type, by
// openpyxl (tests/sheet_cells.py), for phrases and fragments that a spreadsheet would take
// for formulas, numbers, dates and truth values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "tests/batch_support.h"
#include "tests/sheet_cells.h"

namespace phrasecount {
namespace {

using nlohmann::json;
using testing_support::kPages;
using testing_support::kPiece;
using testing_support::kTime;
using testing_support::ReadAll;
using testing_support::ScriptedService;
using testing_support::SheetCells;
using testing_support::TempDir;

// No time between phrases; SIGINT at the pause numbered `signal_at`, as a Ctrl+C there.
class NoPause final : public Pause {
  public:
    int pauses = 0;
    int signal_at = 0;
    std::function<void()> at_pause;
    void Sleep(int) override {
        if (at_pause) at_pause();
        if (++pauses == signal_at) std::raise(SIGINT);
    }
};

const std::string kFour = "\xCD\xAC\xB3\xF0\xB5\xD0\xE2\xE9";  // 同仇敌忾

// A phrase, its page, and the phrase and fragment a person must see in the cells.
struct Row {
    std::string phrase;  // GBK
    std::string page;
    std::string phrase_cell;  // UTF-8
    std::string fragment_cell;
};

// The page's count label (找到相关网页约 … 篇) around `between`: the fragment starts at 网页约.
std::string Counted(const std::string& between) {
    return "<p>\xD5\xD2\xB5\xBD\xCF\xE0\xB9\xD8" + kPages + between + kPiece + kTime + "</p>";
}

// A CSV field that a spreadsheet would take for a formula, with the ' that stops it.
std::string Inert(const std::string& text) {
    return std::string("=+-@\t\r").find(text.front()) != std::string::npos ? "'" + text : text;
}

class Spreadsheets : public testing::Test {
  protected:
    TempDir dir;
    ScriptedService service;
    NoPause pause;

    // Each would be something else in a spreadsheet that guesses: a formula, a number, a
    // date, a truth value; a backslash stays one. A page without the count label whose
    // 用时 comes early gives a fragment of the page's first bytes, formula and all.
    const std::vector<Row> rows = {
        {kFour, Counted("1,234"), "同仇敌忾", "网页约1,234篇"},
        {"=SUM(1,2)", Counted("=HYPERLINK(\"http://x\",\"y\")"), "=SUM(1,2)",
         "网页约=HYPERLINK(\"http://x\",\"y\")篇"},
        {"001", Counted("001"), "001", "网页约001篇"},
        {"1e5", Counted("1e5"), "1e5", "网页约1e5篇"},
        {"2024-01-02", Counted("2024-01-02"), "2024-01-02", "网页约2024-01-02篇"},
        {"3/4", Counted("3/4"), "3/4", "网页约3/4篇"},
        {"TRUE", Counted("TRUE"), "TRUE", "网页约TRUE篇"},
        {"+1", "=1+1" + kTime, "+1", "=1+1\\xD3"},
        {"-1", "-1" + kTime, "-1", "-1\\xD3"},
        {"@x", "@SUM(1)" + kTime, "@x", "@SUM(1)\\xD3"},
        {"a\\b", Counted("\\\\server"), "a\\b", "网页约\\\\server篇"},
        {"\tt", Counted("2"), "\tt", "网页约2篇"},
    };

    std::filesystem::path RunBatchTo(const char* format) {
        std::string list;
        for (const Row& row : rows) {
            list += row.phrase + "\r\n";
            service.pages[row.phrase] = row.page;
        }
        list += "fail\r\n";
        service.pages["fail"] = std::nullopt;
        dir.Write("in.txt", list);
        const auto out = dir.path() / (std::string("counts.") + format);
        const int err = ::open((dir.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int status = batch::RunBatch({(dir.path() / "in.txt").string(), "-q", "-f", format,
                                            "-o", out.string(), "--host=" + service.host()},
                                           pause, {0, 1, err});
        ::close(err);
        EXPECT_EQ(status, 3) << ReadAll(dir.path() / "stderr");
        return out;
    }
};

TEST_F(Spreadsheets, XlsxCellsAreWhatWasWrittenWithTheirTypes) {
    const auto out = RunBatchTo("xlsx");
    // As written, and as LibreOffice opens and saves it again.
    for (const bool as_is : {true, false}) {
        SCOPED_TRACE(as_is ? "as written" : "through LibreOffice");
        const json sheet = SheetCells(out, as_is);
        ASSERT_TRUE(sheet.is_object());
        const json& cells = sheet["rows"];
        ASSERT_EQ(cells.size(), rows.size() + 2);
        EXPECT_EQ(cells[0], json::parse(R"([["index","s"],["phrase","s"],["count","s"],)"
                                        R"(["outcome","s"],["reason","s"],["time","s"],)"
                                        R"(["host","s"],["fragment","s"]])"));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const json& row = cells[i + 1];
            SCOPED_TRACE(rows[i].phrase_cell);
            EXPECT_EQ(row[0], json::array({i + 1, "n"}));
            EXPECT_EQ(row[1], json::array({rows[i].phrase_cell, "s"}));
            EXPECT_EQ(row[7], json::array({rows[i].fragment_cell, "s"}));
            EXPECT_EQ(row[5][1], "d");
            EXPECT_EQ(row[6], json::array({service.host(), "s"}));
        }
        EXPECT_EQ(cells[1][2], json::array({1234, "n"}));
        EXPECT_EQ(cells[1][3], json::array({"ok", "s"}));
        EXPECT_EQ(cells[3][2], json::array({1, "n"}));
        EXPECT_EQ(cells[8][3], json::array({"no count", "s"}));
        EXPECT_EQ(cells[8][4], json::array({"the page states no count", "s"}));
        const json& failed = cells[rows.size() + 1];
        EXPECT_EQ(failed[1], json::array({"fail", "s"}));
        EXPECT_EQ(failed[2][0], nullptr);
        EXPECT_EQ(failed[3], json::array({"failed", "s"}));
        EXPECT_EQ(failed[4], json::array({"the server answered 404", "s"}));
        EXPECT_EQ(sheet["filter"], "A1:H" + std::to_string(rows.size() + 2));
    }
    // LibreOffice saves no view without a window, so the frozen header is read as written.
    EXPECT_EQ(SheetCells(out, true)["freeze"], "A2");
}

TEST_F(Spreadsheets, CsvOpensAsUtf8WithNoFormulaLive) {
    const auto out = RunBatchTo("csv");
    EXPECT_EQ(ReadAll(out).substr(0, 8), "\xEF\xBB\xBFindex");
    const json sheet = SheetCells(out, false);
    ASSERT_TRUE(sheet.is_object());
    const json& cells = sheet["rows"];
    ASSERT_EQ(cells.size(), rows.size() + 2);
    // The mark is taken for what it is, not for a part of the first name.
    EXPECT_EQ(cells[0][0], json::array({"index", "s"}));
    for (const json& row : cells)
        for (const json& cell : row) EXPECT_NE(cell[1], "f") << cell;
    // A text that a spreadsheet would act on shows its leading ', and no formula runs; the
    // others that are no number, date or truth value to a spreadsheet read as written.
    for (const std::size_t i : {0, 1, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(rows[i].phrase_cell);
        EXPECT_EQ(cells[i + 1][1], json::array({Inert(rows[i].phrase_cell), "s"}));
        EXPECT_EQ(cells[i + 1][7], json::array({Inert(rows[i].fragment_cell), "s"}));
    }
    EXPECT_EQ(cells[1][2], json::array({1234, "n"}));
}

// A text longer than a cell holds is cut where a person sees it, with its length.
TEST_F(Spreadsheets, XlsxCutsAnOverlongTextVisibly) {
    const std::string between(40010 - 4, 'x');  // with 网页约 and 篇: 40,010 characters
    service.pages["long"] = Counted(between);
    dir.Write("in.txt", "long\r\n");
    const auto out = dir.path() / "counts.xlsx";
    const int err = ::open((dir.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(batch::RunBatch({(dir.path() / "in.txt").string(), "-q", "-f", "xlsx", "-o",
                               out.string(), "--host=" + service.host()},
                              pause, {0, 1, err}),
              5);  // the page states no count
    ::close(err);
    const std::string note = " [cut here: the whole text had 40,010 characters]";
    for (const bool as_is : {true, false}) {
        SCOPED_TRACE(as_is ? "as written" : "through LibreOffice");
        const json sheet = SheetCells(out, as_is);
        ASSERT_TRUE(sheet.is_object());
        const std::string cell = sheet["rows"][1][7][0];
        ASSERT_GT(cell.size(), note.size());
        EXPECT_EQ(cell.substr(cell.size() - note.size()), note);
        // 网页约 is three characters of three bytes each.
        EXPECT_EQ(cell.size() - 6, 32767u);
        EXPECT_EQ(cell.substr(0, 9 + 5), "网页约xxxxx");
    }
}

// Ctrl+C ends the run, and the workbook is written whole with the phrases done; nothing of
// its making is left beside it.
TEST_F(Spreadsheets, AStoppedRunWritesItsWorkbookWhole) {
    dir.Write("in.txt", "a\r\nb\r\nc\r\nd\r\n");
    const auto out = dir.path() / "counts.xlsx";
    pause.signal_at = 2;
    // Until the run ends nothing, not even an empty file, stands in the workbook's name.
    bool there_during_the_run = false;
    pause.at_pause = [&] { there_during_the_run |= std::filesystem::exists(out); };
    const int err = ::open((dir.path() / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(batch::RunBatch({(dir.path() / "in.txt").string(), "-q", "-f", "xlsx", "-o",
                               out.string(), "--host=" + service.host()},
                              pause, {0, 1, err}),
              130);
    ::close(err);
    const json sheet = SheetCells(out, false);
    ASSERT_TRUE(sheet.is_object());
    EXPECT_FALSE(there_during_the_run);
    ASSERT_EQ(sheet["rows"].size(), 3u);
    EXPECT_EQ(sheet["rows"][2][1], json::array({"b", "s"}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"counts.xlsx", "in.txt", "stderr"}));
}

// A workbook is written to a file, whole when the run ends, and cannot be resumed.
TEST_F(Spreadsheets, XlsxNeedsAFileAndIsNotResumed) {
    dir.Write("in.txt", "a\r\n");
    const std::string list = (dir.path() / "in.txt").string();
    const std::string out = (dir.path() / "counts.xlsx").string();
    // A device of the test's own: a code that took it for a file would put the workbook in
    // its place, which must not happen to the system's /dev/null.
    const std::string pipe = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{list, "-f", "xlsx"}, "--format xlsx needs --output naming a file"},
        {{list, "-f", "xlsx", "-o", "-"}, "--format xlsx needs --output naming a file"},
        {{list, "-f", "xlsx", "-o", out, "--resume"},
         "--resume cannot go on in an xlsx workbook, which is written whole when its run ends; "
         "record a run you may stop and resume with --format tsv or jsonl"},
        {{list, "-f", "xlsx", "-o", pipe},
         "Cannot write \"" + pipe + "\": a workbook is written to a file, not to a device"},
    };
    for (Case& c : cases) {
        const auto err_path = dir.path() / "stderr";
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        c.arguments.push_back("--host=" + service.host());
        EXPECT_EQ(batch::RunBatch(c.arguments, pause, {0, 1, err}), 2);
        ::close(err);
        EXPECT_EQ(ReadAll(err_path).substr(0, c.said.size() + 19), "phrasecount-batch: " + c.said);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace phrasecount
