#include "phrase_file.h"

#include <utility>

#include "lookup/pane_text.h"
#include "lookup/system.h"

namespace phrasecount {
namespace {

std::string& StartupFile() {
    static std::string path = kPhraseFileName;
    return path;
}

// The system's description without the trailing blanks, control characters and full
// stops, since the error box adds its own full stop.
std::string Reason(std::string reason) {
    while (!reason.empty()) {
        const auto last = static_cast<unsigned char>(reason.back());
        if (last > 0x20 && last != '.' && last != 0x7F) break;
        reason.pop_back();
    }
    return reason;
}

// The limit as people say it: in MiB when it is whole MiB, in bytes otherwise.
std::string LimitText(std::size_t limit) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    if (limit >= kMiB && limit % kMiB == 0) return std::to_string(limit / kMiB) + " MiB";
    return std::to_string(limit) + (limit == 1 ? " byte" : " bytes");
}

}  // namespace

void SetStartupPhraseFile(std::string path) { StartupFile() = std::move(path); }

const std::string& StartupPhraseFile() { return StartupFile(); }

std::vector<std::string> SplitPhrases(std::string_view text) {
    std::vector<std::string> phrases;
    const std::string_view last =
        ForEachLine(text, [&phrases](std::string_view line) { phrases.emplace_back(line); });
    // A break at the very end adds no empty phrase.
    if (!last.empty()) phrases.emplace_back(last);
    return phrases;
}

PhraseFileResult LoadPhraseFile(const std::string& path, std::size_t limit) {
    PhraseFileResult result;
    const FileRead file = ReadSharedFile(path, limit);
    const std::string quoted = "\"" + FullPath(path) + "\". ";
    switch (file.failure) {
        case FileFailure::None:
            result.phrases = SplitPhrases(file.bytes);
            break;
        case FileFailure::Open:
            result.error = "Cannot open file " + quoted + Reason(file.reason);
            break;
        case FileFailure::Read:
            result.error = "Cannot read file " + quoted + Reason(file.reason);
            break;
        case FileFailure::TooLarge:
            result.error = "Cannot read file " + quoted + "It is too large to load";
            break;
        case FileFailure::OverLimit:
            result.error = "Cannot read file " + quoted + "It is larger than the " +
                           LimitText(limit) + " a phrase list may have";
            break;
    }
    return result;
}

}  // namespace phrasecount
