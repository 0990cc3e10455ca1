#include "phrase_file.h"

#include <new>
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
Result<PhraseFileText> PhraseText(FileRead read, const std::string& source, std::size_t limit) {
    const std::string cannot_read = "Cannot read " + source + ". ";
    if (read) {
        if (CountPhrases(*read) > kPhraseCountLimit)
            return Fail(cannot_read + "It holds more than the " +
                        std::to_string(kPhraseCountLimit) + " phrases a phrase list may have");
        return PhraseFileText{std::move(*read), source};
    }
    const FileError& error = read.error();
    switch (error.failure) {
        case FileFailure::Open:
            return Fail("Cannot open " + source + ". " + Reason(error.reason));
        case FileFailure::Read:
            return Fail(cannot_read + Reason(error.reason));
        case FileFailure::TooLarge:
            return Fail(TooLargeToLoad(source));
        case FileFailure::OverLimit:
            break;
    }
    return Fail(cannot_read + "It is larger than the " + LimitText(limit) +
                " a phrase list may have");
}

}  // namespace

void SetStartupPhraseFile(std::string path) { StartupFile() = std::move(path); }

const std::string& StartupPhraseFile() { return StartupFile(); }

std::vector<std::string> SplitPhrases(std::string_view text) {
    std::vector<std::string> phrases;
    ForEachPhrase(text, [&phrases](std::string_view phrase) { phrases.emplace_back(phrase); });
    return phrases;
}

std::size_t CountPhrases(std::string_view text) {
    std::size_t count = 0;
    ForEachPhrase(text, [&count](std::string_view) { ++count; });
    return count;
}

std::string TooLargeToLoad(const std::string& source) {
    return "Cannot read " + source + ". It is too large to load";
}

Result<std::vector<std::string>> LoadPhraseFile(const std::string& path, std::size_t limit) {
    const Result<PhraseFileText> text = ReadPhraseFile(path, limit);
    if (!text) return Fail(text.error());
    try {
        return SplitPhrases(text->bytes);
    } catch (const std::bad_alloc&) {
        return Fail(TooLargeToLoad(text->source));
    }
}

Result<PhraseFileText> ReadPhraseFile(const std::string& path, std::size_t limit) {
    return PhraseText(ReadSharedFile(path, limit), "file \"" + FullPath(path) + "\"", limit);
}

Result<PhraseFileText> ReadPhraseInput(int descriptor, std::size_t limit) {
    return PhraseText(ReadStream(descriptor, limit), "standard input", limit);
}

}  // namespace phrasecount
