#include "gbk.h"

namespace phrasecount {

std::string_view GbkPrefix(std::string_view bytes, std::size_t max_bytes) {
    if (bytes.size() <= max_bytes) return bytes;
    std::size_t end = 0;
    for (;;) {
        const std::size_t next = end + (IsGbkPairAt(bytes, end) ? 2 : 1);
        if (next > max_bytes) return bytes.substr(0, end);
        end = next;
    }
}

}  // namespace phrasecount
