/*
 * Converts GBK page bytes into the panes' block text and back, and keeps the cut marks right as
 * the document changes. SplitIntoBlocks decodes a page, ends a block at each line break and cuts
 * any longer line into blocks of at most MaxBlockChars, recording which blocks end in a cut.
 * AppendBlocks inserts that text, and MarkBlockEnds stores the cuts as block user states.
 * JoinBlocks and TextBetween read the document back, rejoining cut blocks and turning every other
 * block end into a line break.
 */
#include "pane_blocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "gbk.h"

namespace phrasecount::toolkit {
namespace {

// How far back from the longest block a cut looks for a place between words or tags, so
// that the cut shows as an ordinary wrap.
constexpr qsizetype kLookBack = MaxBlockChars / 8;

bool IsGoodCut(QChar before) { return before.isSpace() || before == u'>' || before == u','; }

// Tries cuts from begin+512 down to begin+449, taking the first one that follows a space, '>' or
// ','. For example, a space at index begin+500 gives a cut at begin+501.
qsizetype CutPosition(const QString& text, qsizetype begin) {
    const qsizetype longest = begin + MaxBlockChars;
    for (qsizetype cut = longest; cut > longest - kLookBack; --cut) {
        if (IsGoodCut(text[cut - 1])) return cut;
    }
    // With no good cut, a cut at 512 would split a surrogate pair whose high half sits at index
    // 511, so the pair moves whole to the next block.
    return text[longest - 1].isHighSurrogate() ? longest - 1 : longest;
}

}  // namespace

PaneBlocks SplitIntoBlocks(std::string_view bytes) {
    const QString decoded = DecodeGbk(bytes);
    const char16_t* const src = reinterpret_cast<const char16_t*>(decoded.utf16());
    const qsizetype size = decoded.size();

    // Written through a raw pointer: this runs over every character of every page.
    PaneBlocks out;
    // Line breaks never lengthen the text, since a CR LF becomes one '\n'. Each cut adds one '\n'
    // and advances at least 449 characters, so size/448 extra places plus one cover the cuts.
    out.text.resize(size + size / (MaxBlockChars - kLookBack) + 1);
    char16_t* const dst = reinterpret_cast<char16_t*>(out.text.data());
    qsizetype written = 0;
    qsizetype block = 0;
    auto copy = [&](qsizetype begin, qsizetype end) {
        std::copy(src + begin, src + end, dst + written);
        written += end - begin;
    };
    auto add_line = [&](qsizetype begin, qsizetype end) {
        while (end - begin > MaxBlockChars) {
            const qsizetype cut = CutPosition(decoded, begin);
            copy(begin, cut);
            dst[written++] = u'\n';
            out.soft_ends.push_back(block++);
            begin = cut;
        }
        copy(begin, end);
    };

    qsizetype line_start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = src[i];
        // CR and LF are both at most '\r', so most characters skip on the first test.
        if (c > u'\r' || (c != u'\r' && c != u'\n')) continue;
        add_line(line_start, i);
        dst[written++] = u'\n';
        ++block;
        // A CR LF pair makes one break, not two.
        if (c == u'\r' && i + 1 < size && src[i + 1] == u'\n') ++i;
        line_start = i + 1;
    }
    add_line(line_start, size);
    out.text.truncate(written);
    // One block per line break and per cut, plus the block after the last of them.
    out.block_count = block + 1;
    return out;
}

std::size_t PieceEnd(std::string_view bytes, std::size_t from) {
    // Starting at 1 means a piece is never empty unless the text is.
    for (std::size_t end = std::max<std::size_t>(from, 1); end < bytes.size(); ++end) {
        const auto before = static_cast<unsigned char>(bytes[end - 1]);
        if (!IsGbkLeadByte(before) && before != '\r') return end;
    }
    return bytes.size();
}

void AppendBlocks(QTextDocument& document, const PaneBlocks& blocks, bool continues_line) {
    // Without continues_line, the text's first line merges into the current last block, so marking
    // starts there.
    int first_block = document.blockCount() - 1;
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    if (continues_line) {
        document.lastBlock().setUserState(SoftEndState);
        end.insertBlock();
        ++first_block;
    }
    end.insertText(blocks.text);
    end.endEditBlock();
    MarkBlockEnds(document, first_block, blocks);
}

void MarkBlockEnds(QTextDocument& document, int first_block, const PaneBlocks& blocks) {
    auto soft = blocks.soft_ends.begin();
    QTextBlock block = document.findBlockByNumber(first_block);
    // soft_ends is ascending, so one iterator walks it in step with the blocks; -1 clears any old
    // mark.
    for (qsizetype n = 0; n < blocks.block_count && block.isValid(); ++n, block = block.next()) {
        const bool cut = soft != blocks.soft_ends.end() && *soft == n;
        if (cut) ++soft;
        block.setUserState(cut ? SoftEndState : -1);
    }
}

std::string JoinBlocks(const QTextDocument& document) {
    QString text;
    // characterCount already counts one separator per block; blockCount more leaves room for the
    // LF of each CR LF.
    text.reserve(document.characterCount() + document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid() && block.userState() != SoftEndState) text += u"\r\n";
    }
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return EncodeGbk(text);
}

QString TextBetween(const QTextDocument& document, int start, int end) {
    QString text;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        const int from = std::max(start - block.position(), 0);
        // length() includes the block separator, so length()-1 keeps it out of the copied text.
        const int to = std::min(end - block.position(), block.length() - 1);
        text += QStringView(block.text()).mid(from, to - from);
        // A break is added only when the range runs past this block into the next one.
        if (end >= block.position() + block.length() && block.userState() != SoftEndState) {
            text += u'\n';
        }
    }
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void CarryEndStateAcrossSplit(QTextDocument& document, int position, int added) {
    const QTextBlock first = document.findBlock(position);
    QTextBlock last = document.findBlock(position + added);
    if (!last.isValid()) last = document.lastBlock();
    // The edit stayed within one block, so its mark is already in the right place.
    if (!first.isValid() || first == last) return;
    const int state = first.userState();
    for (QTextBlock block = first; block.isValid() && block != last; block = block.next()) {
        block.setUserState(-1);
    }
    last.setUserState(state);
}

bool AtLineStart(const QTextDocument& document) {
    const QTextBlock last = document.lastBlock();
    // A line separator the user typed last is a line break too.
    if (last.length() > 1) return last.text().endsWith(QChar::LineSeparator);
    const QTextBlock previous = last.previous();
    // An empty last block follows a line break unless the block before it ends in a cut.
    return !previous.isValid() || previous.userState() != SoftEndState;
}

}  // namespace phrasecount::toolkit
