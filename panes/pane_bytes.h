#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace phrasecount::panes {

// Which bytes of a pane's text its widget holds. A pane keeps its whole text as GBK bytes
// here and gives the widget a stretch of it: the start of a page (laying out what nobody
// looks at would cost a page's worth per phrase), or the end of a long log (Qt keeps
// hundreds of bytes per line it holds). This class is that bookkeeping, and nothing of
// the toolkit.
//
// Invariants, while the text is not edited:
//  1. Text() is what "get text" gives: the text set, by the pane rules (PaneText), and the
//     lines appended since (AppendPaneLine), whatever those hold. A CR LF, a lone CR and a
//     lone LF are each one line break.
//  2. The widget holds the lines of Text()[HeldBegin(), HeldEnd()), decoded, one block per
//     line: each line break of that stretch is a block end, and nothing else is.
//  3. HeldBegin() is 0 or the start of a line (just after a line break), so the widget's
//     first block is a whole line and its n-th block is the stretch's n-th line.
//  4. HeldEnd() is Text().size() or a place where the text can be cut without cutting a
//     character or a CR LF in two, so the stretch decodes to exactly what the same bytes
//     decode to inside the whole text.
//  5. HeldBegin() <= HeldEnd() <= Text().size().
// Once the user has edited the text, the widget holds the only copy of it: Edited() is true,
// Text() is empty and the held stretch means nothing.
class PaneBytes {
  public:
    // Takes a new text by the pane rules; the widget is to hold its first piece, of at
    // least `first_bytes` bytes (all of it when it is shorter), which is returned.
    // Throws std::bad_alloc, and then changes nothing.
    std::string_view Reset(std::string_view text, std::size_t first_bytes);

    const std::string& Text() const { return text_; }
    std::size_t HeldBegin() const { return begin_; }
    std::size_t HeldEnd() const { return end_; }
    bool Edited() const { return edited_; }
    bool HoldsWhole() const { return edited_ || (begin_ == 0 && end_ == text_.size()); }

    // The piece after what the widget holds: at least `bytes` bytes, or the rest. Held()
    // only once the widget has taken it.
    std::string_view After(std::size_t bytes) const;
    // The piece before what the widget holds: whole lines, at least `bytes` bytes, or all.
    std::string_view Before(std::size_t bytes) const;
    // For Reset, After and Before: the whole text, or all the rest of it (what the widget
    // takes once anything may read the pane).
    static constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    // The widget now holds `piece` too, which After or Before gave.
    void Held(std::string_view piece);

    // Appends a line by the pane rule (AppendPaneLine). The widget must hold the text's
    // end; it is to add the returned bytes there. When the text ended with a CR and the
    // line starts with an LF, the two make one line break, which the widget's last block
    // end already is: the LF is left out of what is returned.
    std::string_view Append(std::string_view line);

    // Lines leave the widget's top until it holds at most `bytes` bytes and at most the last
    // `lines` lines (ended or not), or only its last line. Returns how many lines (blocks)
    // the widget is to drop.
    std::size_t DropHead(std::size_t bytes,
                         std::size_t lines = std::numeric_limits<std::size_t>::max());

    // How much of a long log the widget holds while the user leaves the pane alone: once it
    // holds more than kLogMostBytesHeld bytes or kLogMostLinesHeld lines (`widget_lines`, as
    // the widget counts them), lines leave its top (DropHead) down to kLogBytesKept bytes and
    // kLogLinesKept lines. A toolkit may keep hundreds of bytes for every line it holds (Qt
    // does), so a log of short lines is held by its lines: a few screens of them. Returns
    // how many lines the widget is to drop; 0 while it holds no more than that.
    static constexpr std::size_t kLogMostBytesHeld = 32 << 10;
    static constexpr std::size_t kLogMostLinesHeld = 128;
    static constexpr std::size_t kLogBytesKept = 16 << 10;
    static constexpr std::size_t kLogLinesKept = 64;
    std::size_t DropLogHead(std::size_t widget_lines);

    // What a result pane's widget takes of a page while nothing but the program reads it:
    // a first piece of kResultFirstPieceBytes, more than the pane shows of most text (15
    // lines of about 75 characters), since every character given is laid out for the first
    // paint; then, as the view nears the end of what it has (two screens and
    // kResultSpareLines lines below the view's top), pieces as large as all before, so the
    // end of a huge page is a few steps away.
    static constexpr std::size_t kResultFirstPieceBytes = 1536;
    static constexpr int kResultSpareLines = 3;
    std::string_view NextResultPiece() const;

    // The user changed the widget's text: the bytes no longer say what it holds.
    void SetEdited();

  private:
    std::string text_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool edited_ = false;
};

// The first place at or after `from` (and after 0) where pane text can be cut in two that
// the widget takes one after the other: not inside a character, nor between the CR and LF
// of a line break. The text's size when there is none.
std::size_t PieceEnd(std::string_view bytes, std::size_t from);

// What a log pane adds to a text the user edited, which only its widget holds: the rule of
// AppendPaneLine read off the widget, whose text ends with a line break (`at_line_start`)
// or gets one before the line.
std::string EditedLogAppend(std::string_view line, bool at_line_start);

}  // namespace phrasecount::panes
