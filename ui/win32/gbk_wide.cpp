#include "gbk_wide.h"

#include <windows.h>

#include <limits>

#include "gbk/gbk.h"

namespace phrasecount::toolkit {
namespace {

constexpr UINT kGbk = 936;
constexpr wchar_t kReplacement = 0xFFFD;

// The length of the character that starts at `at`: 2 for a lead and a trail byte, else 1.
std::size_t CharLength(std::string_view bytes, std::size_t at) {
    return IsGbkPairAt(bytes, at) ? 2 : 1;
}

bool IsLoneLead(std::string_view bytes, std::size_t at) {
    return IsGbkLeadByte(static_cast<unsigned char>(bytes[at])) && !IsGbkPairAt(bytes, at);
}

// Decodes a stretch without lone lead bytes through the code page, one unit per character;
// a stretch the code page makes more or fewer units of goes character by character.
void AppendDecoded(std::wstring& out, std::string_view run, std::size_t chars) {
    if (run.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + chars);
    if (run.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
        MultiByteToWideChar(kGbk, 0, run.data(), static_cast<int>(run.size()), out.data() + at,
                            static_cast<int>(chars)) == static_cast<int>(chars)) {
        return;
    }
    out.resize(at);
    for (std::size_t i = 0; i < run.size();) {
        const std::size_t length = CharLength(run, i);
        wchar_t unit[2] = {kReplacement, 0};
        if (MultiByteToWideChar(kGbk, 0, run.data() + i, static_cast<int>(length), unit, 2) != 1) {
            unit[0] = kReplacement;
        }
        out.push_back(unit[0]);
        i += length;
    }
}

}  // namespace

std::wstring WideFromGbk(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t run_start = 0;
    std::size_t run_chars = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (IsLoneLead(bytes, i)) {
            AppendDecoded(out, bytes.substr(run_start, i - run_start), run_chars);
            out.push_back(kReplacement);
            ++i;
            run_start = i;
            run_chars = 0;
            continue;
        }
        i += CharLength(bytes, i);
        ++run_chars;
    }
    AppendDecoded(out, bytes.substr(run_start), run_chars);
    return out;
}

std::size_t GbkOffsetOfUnit(std::string_view bytes, std::size_t units) {
    std::size_t at = 0;
    for (; units > 0 && at < bytes.size(); --units) at += CharLength(bytes, at);
    return at;
}

std::size_t GbkUnitCount(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); at += CharLength(bytes, at)) ++count;
    return count;
}

std::wstring DisplayWide(std::string_view bytes) {
    if (bytes.size() <= kMaxShownBytes) return WideFromGbk(bytes);
    std::wstring shown = WideFromGbk(GbkPrefix(bytes, kMaxShownBytes));
    shown.push_back(L'\x2026');  // …
    return shown;
}

}  // namespace phrasecount::toolkit
