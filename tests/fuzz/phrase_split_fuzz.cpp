// The end.txt splitter: every phrase is a run of the text without line breaks or NULs,
// and the phrases with their breaks put back rebuild the text up to its first NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lookup/phrase_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view used = text.substr(0, text.find('\0'));
    const auto phrases = phrasecount::SplitPhrases(text);
    std::size_t at = 0;
    for (const auto& phrase : phrases) {
        if (phrase.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
        if (used.substr(at, phrase.size()) != phrase) std::abort();
        at += phrase.size();
        if (at < used.size()) {
            at += (used.compare(at, 2, "\r\n") == 0) ? 2 : 1;
        }
    }
    if (at != used.size()) std::abort();
    return 0;
}
