#include "pane_bytes.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "gbk/gbk.h"
#include "lookup/pane_text.h"

namespace phrasecount::panes {
namespace {

// Line breaks from `from` up to `to`, a CR LF counted once.
std::size_t LineBreaksBetween(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    while (from < to) {
        const std::size_t next = AfterLineBreaks(text, from, 1);
        if (next > to) break;
        from = next;
        ++count;
    }
    return count;
}

// Where the last line with anything before `end` starts: the line that a trailing line
// break ends, else the unfinished one.
std::size_t LastLineStart(std::string_view text, std::size_t end) {
    if (end >= 2 && text[end - 2] == '\r' && text[end - 1] == '\n') {
        end -= 2;
    } else if (end >= 1 && (text[end - 1] == '\r' || text[end - 1] == '\n')) {
        end -= 1;
    }
    return LineStartBefore(text, end);
}

}  // namespace

std::size_t PieceEnd(std::string_view bytes, std::size_t from) {
    for (std::size_t end = std::max<std::size_t>(from, 1); end < bytes.size(); ++end) {
        const auto before = static_cast<unsigned char>(bytes[end - 1]);
        if (!IsGbkLeadByte(before) && before != '\r') return end;
    }
    return bytes.size();
}

std::string_view PaneBytes::Reset(std::string_view text, std::size_t first_bytes) {
    std::string held = PaneText(text);
    const std::size_t end = std::min(PieceEnd(held, first_bytes), held.size());
    text_ = std::move(held);
    begin_ = 0;
    end_ = end;
    edited_ = false;
    return std::string_view(text_).substr(0, end_);
}

std::string_view PaneBytes::After(std::size_t bytes) const {
    if (edited_) return {};
    const std::size_t end =
        bytes >= text_.size() - end_ ? text_.size() : PieceEnd(text_, end_ + bytes);
    return std::string_view(text_).substr(end_, end - end_);
}

std::string_view PaneBytes::Before(std::size_t bytes) const {
    if (edited_ || begin_ == 0) return {};
    const std::size_t start = begin_ > bytes ? LineStartBefore(text_, begin_ - bytes) : 0;
    return std::string_view(text_).substr(start, begin_ - start);
}

void PaneBytes::Held(std::string_view piece) {
    if (piece.empty()) return;
    const auto start = static_cast<std::size_t>(piece.data() - text_.data());
    assert(start + piece.size() == begin_ || start == end_);
    if (start == end_) {
        end_ += piece.size();
    } else {
        begin_ = start;
    }
}

std::string_view PaneBytes::Append(std::string_view line) {
    assert(edited_ || end_ == text_.size());
    std::size_t old_size = text_.size();
    // A log's bytes are what grows with a run. A string grown by appends doubles its room,
    // which would leave up to as much again unused; they grow by an eighth instead. (reserve
    // doubles too, so the room is made in a new string.)
    const std::size_t needed = old_size + line.size() + 2;
    if (needed > text_.capacity()) {
        std::string grown;
        grown.reserve(needed + needed / 8 + 1024);
        grown = text_;
        text_.swap(grown);
    }
    const bool after_cr = old_size > 0 && text_.back() == '\r';
    AppendPaneLine(text_, line);
    end_ = text_.size();
    if (after_cr && old_size < text_.size() && text_[old_size] == '\n') ++old_size;
    return std::string_view(text_).substr(old_size);
}

std::size_t PaneBytes::DropHead(std::size_t bytes, std::size_t lines) {
    if (edited_) return 0;
    std::size_t start = begin_;
    if (end_ - begin_ > bytes) {
        start = LineStartBefore(text_, end_ - bytes);
        if (start < end_ - bytes) start = AfterLineBreaks(text_, start, 1);
    }
    // Back over the last lines, only as far as the bytes let the widget keep.
    std::size_t last_lines_start = end_;
    for (std::size_t n = 0; n < lines && last_lines_start > start; ++n) {
        last_lines_start = LastLineStart(text_, last_lines_start);
    }
    start = std::max(start, last_lines_start);
    start = std::min(start, LastLineStart(text_, end_));
    if (start <= begin_) return 0;
    const std::size_t dropped = LineBreaksBetween(text_, begin_, start);
    begin_ = start;
    return dropped;
}

std::size_t PaneBytes::DropLogHead(std::size_t widget_lines) {
    if (end_ - begin_ <= kLogMostBytesHeld && widget_lines <= kLogMostLinesHeld) return 0;
    return DropHead(kLogBytesKept, kLogLinesKept);
}

void PaneBytes::SetEdited() {
    edited_ = true;
    std::string().swap(text_);
    begin_ = 0;
    end_ = 0;
}

std::string_view PaneBytes::NextResultPiece() const {
    return After(std::max(end_ - begin_, kResultFirstPieceBytes));
}

std::string EditedLogAppend(std::string_view line, bool at_line_start) {
    std::string piece;
    if (at_line_start) {
        piece.append(line).append("\r\n");
    } else {
        piece.append("\r\n").append(line);
    }
    return piece;
}

}  // namespace phrasecount::panes
