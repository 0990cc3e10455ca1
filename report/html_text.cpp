#include "html_text.h"

#include <charconv>
#include <cmath>

namespace phrasecount::report {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 character that starts at `at`, or 0 when no valid one does.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong, no surrogate
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

template <class OnAscii>
void AppendRepaired(std::string& out, std::string_view text, OnAscii on_ascii) {
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
                out += kReplacement;
            } else {
                on_ascii(out, static_cast<char>(c));
            }
            ++at;
            continue;
        }
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) {
            out += kReplacement;
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    AppendRepaired(out, text, [](std::string& into, char c) {
        switch (c) {
            case '&':
                into += "&amp;";
                break;
            case '<':
                into += "&lt;";
                break;
            case '>':
                into += "&gt;";
                break;
            case '"':
                into += "&quot;";
                break;
            case '\'':
                into += "&#39;";
                break;
            default:
                into += c;
        }
    });
}

std::string Escaped(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

std::string ValidText(std::string_view text) {
    std::string out;
    AppendRepaired(out, text, [](std::string& into, char c) { into += c; });
    return out;
}

bool IsValidText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            ++at;
        } else if (c < 0x80) {
            if (c != '\t' && c != '\n' && c != '\r') return false;
            ++at;
        } else {
            const std::size_t length = CharacterLength(text, at);
            if (length == 0) return false;
            at += length;
        }
    }
    return true;
}

std::string Shortened(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++seen) {
        if (seen == characters) return std::string(text.substr(0, at)) + "\xE2\x80\xA6";
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::string(text);
}

std::string Grouped(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Tenths(double value) {
    double rounded = std::round(value * 10) / 10;
    if (rounded == 0) rounded = 0;  // no "-0.0"
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 1);
    std::string out(text, error == std::errc() ? end : text);
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out;
}

}  // namespace phrasecount::report
