#include "phrase_file.h"

#include "lookup/system.h"

namespace phrasecount {
namespace {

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

}  // namespace

std::vector<std::string> SplitPhrases(std::string_view text) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> phrases;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        phrases.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) phrases.emplace_back(text.substr(start));
    return phrases;
}

PhraseFileResult LoadPhraseFile(const std::string& path) {
    PhraseFileResult result;
    const FileRead file = ReadSharedFile(path);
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
    }
    return result;
}

}  // namespace phrasecount
