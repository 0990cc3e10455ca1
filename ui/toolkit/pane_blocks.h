#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace phrasecount::toolkit {

// Qt lays out a paragraph as a whole, so a 1 MB page on one line takes a third of a second
// to show. The panes therefore hand the widget long lines cut into blocks of a few thousand
// characters and mark each block whose end is such a cut, not a line break of the text.
// The mark is the block's user state; Qt keeps it when the user types inside the block.
inline constexpr int SoftEndState = 1;
inline constexpr qsizetype MaxBlockChars = 512;

struct PaneBlocks {
    QString text;                      // the blocks, separated by '\n'
    std::vector<qsizetype> soft_ends;  // 0-based numbers of the blocks that end in a cut
    qsizetype block_count = 1;
};

// CR LF, a lone CR and a lone LF each end a line.
PaneBlocks SplitIntoBlocks(std::string_view bytes);

// The first place at or after `from` (and after 0) where pane text can be cut in two that
// the widget takes one after the other: not inside a character, nor between the CR and LF
// of a line break. The text's size when there is none.
std::size_t PieceEnd(std::string_view bytes, std::size_t from);

// Adds the blocks at the document's end. `continues_line`: the document ends inside a line
// and the blocks begin with the rest of it, so the document's last block ends in a cut.
void AppendBlocks(QTextDocument& document, const PaneBlocks& blocks, bool continues_line);

// Gives block_count blocks from first_block on the states that blocks describes.
void MarkBlockEnds(QTextDocument& document, int first_block, const PaneBlocks& blocks);

// The document's text as GBK bytes: cuts join their blocks again, every other block end
// (and a line separator the user typed) becomes CR LF.
std::string JoinBlocks(const QTextDocument& document);

// The text between two positions as the user reads it: cuts join their blocks again, every
// other block end and line separator is a '\n'. What a copy or a drag takes.
QString TextBetween(const QTextDocument& document, int start, int end);

// After a user edit that split a block, Qt leaves the old state on the first part; the end
// that the state describes now belongs to the last part.
void CarryEndStateAcrossSplit(QTextDocument& document, int position, int added);

// True when the document's text ends with a line break (a block end or a line separator), or is
// empty.
bool AtLineStart(const QTextDocument& document);

}  // namespace phrasecount::toolkit
