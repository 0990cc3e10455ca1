#include "phrase_file.h"

#include <algorithm>
#include <utility>

#include "platform/system.h"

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

// The bytes, or the error box's message about `source` ("file "<full path>"", "standard
// input").
PhraseFileText PhraseText(FileRead read, const std::string& source, std::size_t limit) {
    PhraseFileText result;
    const std::string cannot_read = "Cannot read " + source + ". ";
    switch (read.failure) {
        case FileFailure::None:
            result.bytes = std::move(read.bytes);
            break;
        case FileFailure::Open:
            result.error = "Cannot open " + source + ". " + Reason(read.reason);
            break;
        case FileFailure::Read:
            result.error = cannot_read + Reason(read.reason);
            break;
        case FileFailure::TooLarge:
            result.error = cannot_read + "It is too large to load";
            break;
        case FileFailure::OverLimit:
            result.error = cannot_read + "It is larger than the " + LimitText(limit) +
                           " a phrase list may have";
            break;
    }
    return result;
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
    return PhraseText(ReadSharedFile(path, limit), "file \"" + FullPath(path) + "\"", limit);
}

PhraseFileText ReadPhraseInput(int descriptor, std::size_t limit) {
    return PhraseText(ReadStream(descriptor, limit), "standard input", limit);
}

}  // namespace phrasecount
