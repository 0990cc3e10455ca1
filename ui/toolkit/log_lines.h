#pragma once

#include <QTextDocument>
#include <string_view>

namespace phrasecount::toolkit {

// Qt keeps several hundred bytes per block (its layout object and block data), many times a
// log line's own size. So appended lines share a block, joined by line separators, which the
// widget shows as line breaks and JoinBlocks and TextBetween read as such. A block takes
// lines up to a bound, so that the layout an append costs stays small: an append lays out
// its whole block again.
inline constexpr int MaxLinesPerBlock = 64;
inline constexpr qsizetype MaxLogBlockChars = 128;

// Adds `line` and a line break to a document whose text ends with a line break (AtLineStart).
void AppendLogLine(QTextDocument& document, std::string_view line);

}  // namespace phrasecount::toolkit
