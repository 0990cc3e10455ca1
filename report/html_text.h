#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text from outside (phrases, fragments, reasons, file names) as the page holds it.
namespace phrasecount::report {

// The text as HTML or SVG character data or a quoted attribute's value: & < > " ' as
// references, so that no text of a page can open or close an element. A byte that is not
// part of UTF-8 text becomes U+FFFD, and so do control bytes but tab, CR and LF, which a
// page may not hold.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// The same repair of bytes without the references, for text that goes into JSON.
std::string ValidText(std::string_view text);

// Whether ValidText would leave the text as it is.
bool IsValidText(std::string_view text);

// At most `characters` characters of UTF-8 text, with "…" where it was cut.
std::string Shortened(std::string_view text, std::size_t characters);

// A count with its thousands apart: 4,710,000.
std::string Grouped(std::uint64_t number);

// A coordinate to a tenth: the same digits whatever the system's locale.
std::string Tenths(double value);

}  // namespace phrasecount::report
