#include "ui/shared/log_menu_rules.h"

#include <cstdio>

#include "lookup/run_journal.h"

namespace phrasecount::toolkit {

std::string ProposedLogFileName(const LocalTime& now) {
    char name[64];
    std::snprintf(name, sizeof name, "phrasecount-%04d-%02d-%02d-%02d%02d%02d.txt", now.year,
                  now.month, now.day, now.hour, now.minute, now.second);
    return name;
}

std::string CannotSaveMessage(std::string_view path, std::string_view reason) {
    return "Cannot save file \"" + std::string(path) + "\". " + std::string(reason);
}

void OpenRunsFolderWith(const std::function<bool(const std::string& folder)>& open,
                        const std::function<void(std::string_view message)>& show_error) {
    const RunsFolderChoice folder = RunsFolderToShow();
    if (!folder) {
        show_error(folder.error());
        return;
    }
    if (!open(*folder)) show_error(NoFolderProgramMessage(*folder));
}

std::string NoFolderProgramMessage(std::string_view folder) {
    return "Cannot open folder \"" + std::string(folder) +
           "\". No program to show folders was found";
}

}  // namespace phrasecount::toolkit
