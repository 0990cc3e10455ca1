// The bookkeeping of which bytes a pane's widget holds, with no toolkit: a stand-in widget
// takes what the bookkeeping hands it, as the panes do, and after every step must hold
// exactly the stretch the bookkeeping says, one line per line.
#include "panes/pane_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/pane_text.h"

namespace phrasecount::panes {
namespace {

// The lines as the widget has them, the unfinished last one included.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    const std::string_view rest =
        ForEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    lines.emplace_back(rest);
    return lines;
}

// What a pane's widget holds: blocks, one per line. Like the widget, it takes each piece on
// its own: a piece's line breaks end blocks, its first line goes on the block it joins.
struct StandInWidget {
    std::vector<std::string> blocks{std::string()};
    void Reset(std::string_view piece) {
        blocks = {std::string()};
        AddAtEnd(piece);
    }
    void AddAtEnd(std::string_view piece) {
        std::vector<std::string> lines = Lines(piece);
        blocks.back() += lines.front();
        blocks.insert(blocks.end(), lines.begin() + 1, lines.end());
    }
    void AddAtTop(std::string_view piece) {
        std::vector<std::string> lines = Lines(piece);
        ASSERT_TRUE(lines.back().empty()) << "a piece above must end with a line break";
        lines.pop_back();
        blocks.insert(blocks.begin(), lines.begin(), lines.end());
    }
    void DropLines(std::size_t lines) {
        ASSERT_LT(lines, blocks.size()) << "more lines dropped than held";
        blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(lines));
    }
};

bool IsLead(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// The invariants written at the top of PaneBytes.
void ExpectInvariants(const PaneBytes& bytes, const StandInWidget& widget) {
    const std::string& text = bytes.Text();
    ASSERT_LE(bytes.HeldBegin(), bytes.HeldEnd());
    ASSERT_LE(bytes.HeldEnd(), text.size());
    const std::size_t begin = bytes.HeldBegin();
    EXPECT_TRUE(begin == 0 || text[begin - 1] == '\n' ||
                (text[begin - 1] == '\r' && (begin == text.size() || text[begin] != '\n')))
        << "held from inside a line";
    const std::size_t end = bytes.HeldEnd();
    if (end < text.size()) {
        EXPECT_FALSE(IsLead(text[end - 1])) << "held up to inside a character";
        EXPECT_NE(text[end - 1], '\r') << "held up to inside a CR LF";
    }
    EXPECT_TRUE(widget.blocks == Lines(text.substr(begin, end - begin)))
        << "the widget holds other lines";
    EXPECT_EQ(bytes.HoldsWhole(), begin == 0 && end == text.size());
}

std::string RandomText(std::mt19937& random, std::size_t size) {
    // Breaks of every kind, GBK lead bytes before anything, and now and then a long line.
    static const char* const pieces[] = {"ab",   "\r\n", "\n",    "\r",  "\xCD\xAC",
                                         "\x81", "x y",  "<div>", "\xCD"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string text;
    while (text.size() < size) {
        if (random() % 50 == 0) {
            text.append(random() % 3000, 'w');
        } else {
            text += pieces[pick(random)];
        }
    }
    return text;
}

// Random steps as the two panes take them: a page set and read on by pieces, a log appended
// to and its head dropped and brought back.
TEST(PaneBytesTest, TheWidgetAlwaysHoldsTheStretchItIsTold) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        PaneBytes bytes;
        StandInWidget widget;
        const std::string text = PaneText(RandomText(random, random() % 5000));
        widget.Reset(bytes.Reset(text, random() % 700));
        ASSERT_NO_FATAL_FAILURE(ExpectInvariants(bytes, widget));
        for (int step = 0; step < 60; ++step) {
            switch (random() % 5) {
                case 0: {
                    if (bytes.HeldEnd() != bytes.Text().size()) break;
                    // A log line is cut from a page: it may hold line breaks of any kind.
                    const std::string line = RandomText(random, random() % 200);
                    widget.AddAtEnd(bytes.Append(line));
                    break;
                }
                case 1: {
                    const std::string_view piece = bytes.After(random() % 900);
                    widget.AddAtEnd(piece);
                    bytes.Held(piece);
                    break;
                }
                case 2: {
                    const std::string_view piece = bytes.Before(random() % 900);
                    ASSERT_NO_FATAL_FAILURE(widget.AddAtTop(piece));
                    bytes.Held(piece);
                    break;
                }
                case 3:
                    ASSERT_NO_FATAL_FAILURE(widget.DropLines(bytes.DropHead(random() % 2000)));
                    break;
                default:
                    ASSERT_NO_FATAL_FAILURE(
                        widget.DropLines(bytes.DropHead(random() % 2000, random() % 12)));
                    break;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectInvariants(bytes, widget)) << "round " << round;
        }
    }
}

TEST(PaneBytesTest, ALogKeepsItsLastLineHoweverLong) {
    PaneBytes bytes;
    StandInWidget widget;
    widget.Reset(bytes.Reset("Memo1\r\n", 100));
    const std::string long_line = "p3:" + std::string(94 << 10, 'w');
    for (const std::string& line : {std::string("p1:1"), std::string("p2:2"), long_line}) {
        widget.AddAtEnd(bytes.Append(line));
    }
    // Down to 16 KB: only the long line is left, whole.
    widget.DropLines(bytes.DropHead(16 << 10));
    EXPECT_EQ(widget.blocks, Lines(long_line + "\r\n"));
    widget.AddAtEnd(bytes.Append("p4:4"));
    widget.DropLines(bytes.DropHead(16 << 10));
    EXPECT_EQ(widget.blocks, Lines("p4:4\r\n"));
    // Every line is still in the bytes, and comes back in order.
    const std::string_view head = bytes.Before(100);
    widget.AddAtTop(head);
    bytes.Held(head);
    EXPECT_EQ(widget.blocks, Lines(long_line + "\r\np4:4\r\n"));
    const std::string_view rest = bytes.Before(std::string::npos);
    widget.AddAtTop(rest);
    bytes.Held(rest);
    EXPECT_TRUE(bytes.HoldsWhole());
    EXPECT_EQ(widget.blocks, Lines("Memo1\r\np1:1\r\np2:2\r\n" + long_line + "\r\np4:4\r\n"));
}

// A log line cut from a page may hold line breaks of any kind: a CR at the end of one and
// an LF at the start of the next make one break, not two.
TEST(PaneBytesTest, AnAppendedLinesBreaksCountAsTheWholeTextsDo) {
    PaneBytes bytes;
    StandInWidget widget;
    widget.Reset(bytes.Reset("typed", 100));
    for (const char* line : {"a\r", "\nb", "c\n\r", "\n"}) {
        widget.AddAtEnd(bytes.Append(line));
        EXPECT_EQ(widget.blocks, Lines(bytes.Text())) << testing::PrintToString(bytes.Text());
    }
    widget.DropLines(bytes.DropHead(4));
    EXPECT_EQ(widget.blocks, Lines(bytes.Text().substr(bytes.HeldBegin())));
}

TEST(PaneBytesTest, APageStartsWithAFirstPieceAndEndsWhole) {
    PaneBytes bytes;
    // A cut after 4 bytes would split the CR LF, after 5 the character 同; after 6 it comes
    // after AC, which may be a lead byte too: the first sure cut is after the next byte.
    const std::string page =
        "abc\r\n\xCD\xAC"
        "def";
    EXPECT_EQ(bytes.Reset(page, 4), "abc\r\n");
    EXPECT_EQ(bytes.After(1),
              "\xCD\xAC"
              "d");
    bytes.Held(bytes.After(1));
    EXPECT_EQ(bytes.After(std::string::npos), "ef");
    bytes.Held(bytes.After(std::string::npos));
    EXPECT_TRUE(bytes.HoldsWhole());
    EXPECT_EQ(bytes.Text(), page);
}

// A log of short lines is held by its lines: the widget keeps the last ones, whatever the
// bytes would let it keep, and never fewer than its last line.
TEST(PaneBytesTest, ALogOfShortLinesKeepsItsLastLines) {
    PaneBytes bytes;
    StandInWidget widget;
    widget.Reset(bytes.Reset("Memo1\r\n", 100));
    std::string lines;
    for (int n = 0; n < 300; ++n) {
        const std::string line = "p" + std::to_string(n) + ":" + std::to_string(n * 37);
        widget.AddAtEnd(bytes.Append(line));
        if (n >= 300 - 64) lines += line + "\r\n";
    }
    widget.DropLines(bytes.DropHead(16 << 10, 64));
    EXPECT_EQ(widget.blocks, Lines(lines));
    ASSERT_NO_FATAL_FAILURE(ExpectInvariants(bytes, widget));
    // Fewer bytes than those lines hold: the bytes decide.
    widget.DropLines(bytes.DropHead(30, 64));
    EXPECT_EQ(widget.blocks, Lines("p298:11026\r\np299:11063\r\n"));
    widget.DropLines(bytes.DropHead(16 << 10, 0));
    EXPECT_EQ(widget.blocks, Lines("p299:11063\r\n"));
    ASSERT_NO_FATAL_FAILURE(ExpectInvariants(bytes, widget));
}

// A log pane's widget holds the whole log until it passes 128 lines or 32 KB, then keeps
// its last 64 lines or 16 KB; the Qt and the Win32 panes both follow this one rule.
TEST(PaneBytesTest, ALogIsHeldWholeUpToItsLimitsThenCutToWhatIsKept) {
    struct Case {
        const char* what;
        int lines;
        std::size_t line_bytes;
        std::size_t dropped;  // lines the widget drops, "Memo1" the first of them
    };
    const Case cases[] = {
        {"128 short lines and Memo1 stay", 127, 10, 0},
        {"129 short lines go down to the last 64", 128, 10, 129 - 64},
        {"32 KB stays", 31, 1000, 0},
        {"past 32 KB goes down to the last 16 KB", 40, 1000, 41 - 16},
    };
    for (const Case& c : cases) {
        PaneBytes bytes;
        StandInWidget widget;
        widget.Reset(bytes.Reset("Memo1", 100));
        for (int n = 0; n < c.lines; ++n)
            widget.AddAtEnd(bytes.Append(std::string(c.line_bytes, 'a')));
        const std::size_t dropped = bytes.DropLogHead(widget.blocks.size());
        EXPECT_EQ(dropped, c.dropped) << c.what;
        widget.DropLines(dropped);
        ASSERT_NO_FATAL_FAILURE(ExpectInvariants(bytes, widget)) << c.what;
    }
}

// The bytes of a long log are what grows with a run: they keep little room beyond their
// text (a string that doubles its room would keep up to as much again).
TEST(PaneBytesTest, ALongLogsBytesKeepLittleRoomBeyondTheirText) {
    PaneBytes bytes;
    bytes.Reset("Memo1\r\n", 100);
    for (int n = 0; n < 20'000; ++n) {
        bytes.Append("\xCD\xAC\xB3\xF0" + std::to_string(n) + ":1,230,000");
        const std::size_t size = bytes.Text().size();
        ASSERT_LE(bytes.Text().capacity(), size + size / 8 + 2048) << "after line " << n;
    }
}

TEST(PaneBytesTest, AnEditLeavesTheTextToTheWidget) {
    PaneBytes bytes;
    bytes.Reset("a\nb", 1);
    bytes.SetEdited();
    EXPECT_TRUE(bytes.Edited());
    EXPECT_TRUE(bytes.HoldsWhole());
    EXPECT_TRUE(bytes.Text().empty());
    EXPECT_TRUE(bytes.After(10).empty());
    EXPECT_EQ(bytes.DropHead(0), 0u);
    bytes.Reset("c", 0);
    EXPECT_FALSE(bytes.Edited());
    EXPECT_EQ(bytes.Text(), "c");
}

}  // namespace
}  // namespace phrasecount::panes
