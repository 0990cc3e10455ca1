#include "windows_text.h"

#ifdef _WIN32

#include <windows.h>

namespace phrasecount::windows {
namespace {

constexpr UINT kGbk = 936;
constexpr char kUnitMark = '\xFF';
constexpr std::size_t kUnitDigits = 4;

std::wstring Decoded(std::string_view gbk) {
    if (gbk.empty()) return {};
    const int size = static_cast<int>(gbk.size());
    const int length = MultiByteToWideChar(kGbk, 0, gbk.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGbk, 0, gbk.data(), size, wide.data(), length);
    return wide;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit a mark and its digits at the start of `text` keep; -1 when they are not there.
long KeptUnit(std::string_view text) {
    if (text.size() < 1 + kUnitDigits || text[0] != kUnitMark) return -1;
    long unit = 0;
    for (std::size_t i = 1; i <= kUnitDigits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

}  // namespace

std::wstring WideFromGbk(std::string_view gbk) {
    std::wstring wide;
    std::size_t from = 0;
    for (std::size_t at = gbk.find(kUnitMark); at != std::string_view::npos;
         at = gbk.find(kUnitMark, at + 1)) {
        const long unit = KeptUnit(gbk.substr(at));
        if (unit < 0) continue;
        wide += Decoded(gbk.substr(from, at - from));
        wide += static_cast<wchar_t>(unit);
        from = at + 1 + kUnitDigits;
        at = from - 1;
    }
    if (from == 0) return Decoded(gbk);
    return wide + Decoded(gbk.substr(from));
}

std::string NameFromWide(std::wstring_view wide) {
    std::string name;
    for (const wchar_t unit : wide) {
        if (unit < 0x80) {
            name += static_cast<char>(unit);
            continue;
        }
        char bytes[4] = {};
        const int length =
            WideCharToMultiByte(kGbk, 0, &unit, 1, bytes, sizeof bytes, nullptr, nullptr);
        wchar_t back = 0;
        const bool exact =
            length > 0 && bytes[0] != kUnitMark &&
            MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, length, &back, 1) == 1 &&
            back == unit;
        if (exact) {
            name.append(bytes, static_cast<std::size_t>(length));
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        name += kUnitMark;
        for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(unit >> shift) & 0xF];
    }
    return name;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string GbkFromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(kGbk, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kGbk, 0, wide.data(), size, gbk.data(), length, nullptr, nullptr);
    return gbk;
}

std::string SystemMessage(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const std::string raw =
        GbkFromWide(std::wstring_view(text != nullptr ? text : L"", text != nullptr ? length : 0));
    LocalFree(text);
    // The system's texts end in a line break (some hold one inside, too), which has no
    // place in a one-line reason: each run of line breaks becomes one space.
    std::string message;
    for (const char c : raw) {
        if (c != '\r' && c != '\n')
            message += c;
        else if (!message.empty() && message.back() != ' ')
            message += ' ';
    }
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
}

}  // namespace phrasecount::windows

#endif
