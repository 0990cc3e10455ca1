#include "result_pane.h"

#include <new>

namespace phrasecount::toolkit {
namespace {

// How much of a page the control takes is the panes' rule.
constexpr std::size_t kFirstPieceBytes = panes::PaneBytes::kResultFirstPieceBytes;
constexpr std::size_t kWhole = panes::PaneBytes::kWhole;
constexpr int kSpareLines = panes::PaneBytes::kResultSpareLines;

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
    const std::string_view piece = bytes_.NextResultPiece();
    InsertBytes(false, piece);
    bytes_.Held(piece);
}

}  // namespace phrasecount::toolkit
