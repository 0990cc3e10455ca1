#include "log_pane_menu.h"

#include <windows.h>
// windows.h first: the dialogs and the shell build on it.
#include <commdlg.h>
#include <shellapi.h>

#include <memory>

#include "application.h"
#include "error_box.h"
#include "gbk_wide.h"
#include "log_pane.h"
#include "lookup/run_journal.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/windows_text.h"
#include "records/record_table.h"
#include "ui/shared/log_menu_rules.h"

namespace phrasecount {
namespace {

std::string ProposedLogFile(const std::string& folder) {
    return JoinedPath(folder, toolkit::ProposedLogFileName(LocalTimeNow()));
}

// Paths are kept as names are (platform/windows_text.h); the dialog and the shell get them
// through the wide calls, whatever the system's code page.
std::string AskWithFileDialog(const std::string& proposed) {
    wchar_t path[MAX_PATH] = {};
    windows::WideFromGbk(proposed).copy(path, MAX_PATH - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    const toolkit::TForm* main = toolkit::Application->MainForm();
    dialog.hwndOwner = main != nullptr ? main->Handle() : nullptr;
    dialog.lpstrFilter = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Save Log As";
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return GetSaveFileNameW(&dialog) ? windows::NameFromWide(path) : std::string();
}

// The types Save Counts As writes; a name typed without one gets the type chosen.
std::string AskForCountsFile(const std::string& proposed) {
    wchar_t path[MAX_PATH] = {};
    toolkit::WideFromGbk(proposed).copy(path, MAX_PATH - 1);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    const toolkit::TForm* main = toolkit::Application->MainForm();
    dialog.hwndOwner = main != nullptr ? main->Handle() : nullptr;
    dialog.lpstrFilter =
        L"Excel workbook (*.xlsx)\0*.xlsx\0CSV (*.csv)\0*.csv\0TSV (*.tsv)\0*.tsv\0"
        L"JSON Lines (*.jsonl)\0*.jsonl\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Save Counts As";
    dialog.lpstrDefExt = L"xlsx";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog)) return std::string();
    std::string chosen = toolkit::GbkFromWide(path);
    static const char* const kTypes[] = {".xlsx", ".csv", ".tsv", ".jsonl"};
    if (!records::TableFormatOf(chosen) && dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= 4)
        chosen += kTypes[dialog.nFilterIndex - 1];
    return chosen;
}

bool OpenWithShell(const std::string& folder) {
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", windows::WideFromGbk(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace

std::optional<std::string> SaveLogFile(const std::string& path, std::string_view bytes) {
    // Written beside it first, then put in its place in one step.
    const std::string part = path + ".part";
    NewFile file;
    RemoveFile(part);
    const Result<NewFile::Outcome> created = file.Create(part);
    if (!created) return created.error();
    if (*created != NewFile::Outcome::Created) return "\"" + part + "\" is in the way";
    if (const Result<void> written = file.Write(bytes); !written) {
        file.Close();
        RemoveFile(part);
        return written.error();
    }
    file.Close();
    if (const Result<void> moved = PutFileInPlace(part, path); !moved) {
        RemoveFile(part);
        return moved.error();
    }
    return std::nullopt;
}

LogPaneMenu::LogPaneMenu(toolkit::TLogPane& pane, std::function<std::string()> phrase_file,
                         JournalInUse journal_in_use)
    : ask_path(AskWithFileDialog),
      ask_counts_path(AskForCountsFile),
      open_folder(OpenWithShell),
      pane_(pane),
      phrase_file_(std::move(phrase_file)),
      journal_in_use_(std::move(journal_in_use)) {
    pane_.AdoptMenu(std::unique_ptr<LogPaneMenu>(this));
}

void LogPaneMenu::SaveLogAs() {
    const std::string path = ask_path(ProposedLogFile(FolderOfPath(phrase_file_())));
    if (path.empty()) return;
    // The save puts a new file in the old one's place (or fails, as the journal is open),
    // and the run would go on writing its lines to a file that no name reaches.
    if (journal_in_use_(path)) {
        toolkit::ShowErrorBox(toolkit::CannotSaveMessage(path, RunJournal::kInUse));
        return;
    }
    if (const std::optional<std::string> reason = SaveLogFile(path, pane_.GetText())) {
        toolkit::ShowErrorBox(toolkit::CannotSaveMessage(path, *reason));
    }
}

void LogPaneMenu::SaveCountsAs() {
    std::string proposed = ProposedLogFile(FolderOfPath(phrase_file_()));
    proposed.replace(proposed.size() - 4, 4, ".xlsx");
    const std::string path = ask_counts_path(proposed);
    if (path.empty()) return;
    static const std::vector<records::KeptRecord> kNone;
    if (const Result<void> saved = records::SaveRecordsAs(path, counts ? counts() : kNone); !saved)
        toolkit::ShowErrorBox("Cannot save file \"" + path + "\". " + saved.error());
}

void LogPaneMenu::OpenRunsFolder() {
    toolkit::OpenRunsFolderWith(open_folder, toolkit::ShowErrorBox);
}

}  // namespace phrasecount
