#include "phrase_file.h"

#include <algorithm>
#include <utility>

#include "system.h"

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
    ForEachPhrase(text, [&phrases](std::string_view phrase) { phrases.emplace_back(phrase); });
    return phrases;
}

std::vector<std::string_view> PhraseViews(std::string_view text) {
    std::vector<std::string_view> phrases;
    // At most one phrase per line break and one more; the pages reserved for a CR LF file's
    // second half are never touched, so they cost address space, not memory.
    phrases.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') +
                                             std::count(text.begin(), text.end(), '\r')) +
                    1);
    ForEachPhrase(text, [&phrases](std::string_view phrase) { phrases.push_back(phrase); });
    return phrases;
}

PhraseFileResult LoadPhraseFile(const std::string& path, std::size_t limit) {
    PhraseFileText text = ReadPhraseFile(path, limit);
    PhraseFileResult result;
    if (text.error.empty())
        result.phrases = SplitPhrases(text.bytes);
    else
        result.error = std::move(text.error);
    return result;
}

PhraseFileText ReadPhraseFile(const std::string& path, std::size_t limit) {
    PhraseFileText result;
    FileRead file = ReadSharedFile(path, limit);
    const std::string quoted = "\"" + FullPath(path) + "\". ";
    switch (file.failure) {
        case FileFailure::None:
            result.bytes = std::move(file.bytes);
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
