#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/system.h"

// What the log pane's menu does the same on both controls layers, each with its own dialog,
// file writing and file manager.
namespace phrasecount::toolkit {

// The file name Save Log As proposes, in the phrase file's folder:
// phrasecount-<date>-<time>.txt at `now`.
std::string ProposedLogFileName(const LocalTime& now);

// The error box's words when saving `path` (as the user knows it) failed for `reason`.
std::string CannotSaveMessage(std::string_view path, std::string_view reason);

// Open Runs Folder: the runs' folder (see RunsFolderToShow) shown by `open`, or the error
// box (`show_error`) saying why it cannot be. `open` is false when no program could show
// the folder; it may also say so later itself, with NoFolderProgramMessage.
void OpenRunsFolderWith(const std::function<bool(const std::string& folder)>& open,
                        const std::function<void(std::string_view message)>& show_error);
std::string NoFolderProgramMessage(std::string_view folder);

}  // namespace phrasecount::toolkit
