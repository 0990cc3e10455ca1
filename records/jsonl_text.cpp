#include "jsonl_text.h"

#include <optional>

namespace phrasecount::records {

namespace {

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// The byte of the escape \xNN standing at `at` in `field`, if one does.
std::optional<unsigned char> EscapedByte(std::string_view field, std::size_t at) {
    if (at + 3 >= field.size() || field[at + 1] != 'x') return std::nullopt;
    const auto high = HexDigit(field[at + 2]);
    const auto low = HexDigit(field[at + 3]);
    if (!high || !low) return std::nullopt;
    return static_cast<unsigned char>(*high * 16 + *low);
}

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string AsJsonlText(Format format, std::string_view field) {
    if (format != Format::Tsv && format != Format::Csv) return std::string(field);
    if (format == Format::Csv && field.size() > 1 && field.front() == '\'' &&
        std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos)
        field.remove_prefix(1);
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        if (const auto byte = EscapedByte(field, i)) {
            if (IsControl(*byte)) {
                text += static_cast<char>(*byte);
            } else {
                text.append(field.substr(i, 4));
            }
            i += 3;
        } else if (format == Format::Csv) {
            text += "\\\\";
        } else if (i + 1 < field.size()) {
            const char next = field[++i];
            switch (next) {
                case 't':
                    text += '\t';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 'n':
                    text += '\n';
                    break;
                default:
                    text += '\\';
                    text += next;
                    break;
            }
        } else {
            text += '\\';
        }
    }
    return text;
}

}  // namespace phrasecount::records
