// The pane text rules: no NUL and no lone CR or LF survive, applying them twice changes
// nothing, and appending a line keeps every byte that was there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lookup/pane_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace phrasecount;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = PaneText(input);
    if (text.find('\0') != std::string::npos) std::abort();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool cr = text[i] == '\r', lf = text[i] == '\n';
        if (cr && (i + 1 == text.size() || text[i + 1] != '\n')) std::abort();
        if (lf && (i == 0 || text[i - 1] != '\r')) std::abort();
    }
    if (PaneText(text) != text) std::abort();
    const std::size_t half = input.size() / 2;
    std::string appended(input.substr(0, half));
    AppendPaneLine(appended, input.substr(half));
    if (appended.compare(0, half, input.substr(0, half)) != 0) std::abort();
    if (appended.size() != input.size() + 2) std::abort();
    return 0;
}
