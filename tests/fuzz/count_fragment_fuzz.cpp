// The fragment cut: always a piece of the pane's text, and it starts where PagesMarker
// starts whenever that marker is there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lookup/count_fragment.h"
#include "lookup/pane_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace phrasecount;
    const std::string pane = PaneText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string fragment = CountFragment(pane);
    if (fragment.empty()) return 0;
    const auto pages = MarkerPosition(pane, PagesMarker);
    const auto start = pages > 0 ? static_cast<std::size_t>(pages - 1) : 0;
    if (pane.compare(start, fragment.size(), fragment) != 0) std::abort();
    if (pages > 0 && fragment.find(TimeMarker) != std::string::npos) std::abort();
    return 0;
}
