#include "result_pane.h"

#include <algorithm>
#include <limits>
#include <new>

namespace phrasecount::toolkit {
namespace {

// What the control gets of a new page first: more than the pane shows of most text (15
// lines of about 75 characters). More comes in pieces as large as all before, so the end of
// a huge page is a few steps away.
constexpr std::size_t kFirstPieceBytes = 1536;
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
constexpr int kSpareLines = 3;

}  // namespace

TResultPane::TResultPane(TForm* parent) : TPane(parent) {}

bool TResultPane::SetText(std::string_view text) {
    try {
        SetControlText(bytes_.Reset(text, MustHoldWhole() ? kWhole : kFirstPieceBytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FillView();
    return true;
}

void TResultPane::HoldWhole() {
    if (bytes_.HoldsWhole()) return;
    const std::string_view rest = bytes_.After(kWhole);
    InsertBytes(false, rest);
    bytes_.Held(rest);
}

// The control holds two screens and a few lines below the view's top: a page down lands on
// text that is already there, and what the view reaches loads only after the scroll.
void TResultPane::FillView() {
    const int needed = FirstVisibleLine() + 2 * VisibleLines() + kSpareLines;
    while (!bytes_.HoldsWhole() && LineCount() <= needed) LoadNextPiece();
}

void TResultPane::OnScrolled() { FillView(); }

void TResultPane::LoadNextPiece() {
    const std::string_view piece =
        bytes_.After(std::max(bytes_.HeldEnd() - bytes_.HeldBegin(), kFirstPieceBytes));
    InsertBytes(false, piece);
    bytes_.Held(piece);
}

}  // namespace phrasecount::toolkit
