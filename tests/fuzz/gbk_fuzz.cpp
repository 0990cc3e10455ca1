// Bytes to the screen and back: decoding keeps every line break and NUL where it was, and
// what the screen shows encodes back to bytes that show the same text again.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/qt/gbk.h"

namespace {

template <typename Text>
bool SameBreaks(const Text& a, std::string_view b) {
    qsizetype ai = 0;
    std::size_t bi = 0;
    for (;;) {
        while (ai < a.size() && a[ai] != u'\r' && a[ai] != u'\n' && a[ai] != u'\0') ++ai;
        while (bi < b.size() && b[bi] != '\r' && b[bi] != '\n' && b[bi] != '\0') ++bi;
        if (ai == a.size() || bi == b.size()) return ai == a.size() && bi == b.size();
        if (a[ai] != QChar(static_cast<char16_t>(b[bi]))) return false;
        ++ai;
        ++bi;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace phrasecount::toolkit;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString shown = DecodeGbk(bytes);
    if (!SameBreaks(shown, bytes)) std::abort();

    const std::string back = EncodeGbk(shown);
    if (!SameBreaks(shown, back)) std::abort();
    QString expected = shown;
    expected.replace(QChar(0xFFFD), QChar(u'?'));
    if (DecodeGbk(back) != expected) std::abort();
    return 0;
}
