#pragma once

#include <string_view>

#include "pane.h"

namespace phrasecount::toolkit {

// The result pane: shows the page of the phrase looked up last. A run shows a page per
// phrase that is mostly never looked at, and the system's edit box takes a big text slowly
// (seconds for megabytes); so the control gets the page's start, two screens and a few
// lines, and more whenever the view comes within that of the end of what it has, or all of
// it as soon as anything may read it (see TPane).
class TResultPane final : public TPane {
  public:
    explicit TResultPane(TForm* parent);

    // Replaces the whole text by the pane rules (PaneText); false when the pane could not
    // take it, and it then keeps what it had.
    bool SetText(std::string_view text);

  protected:
    void HoldWhole() override;
    void OnScrolled() override;

  private:
    void FillView();
    void LoadNextPiece();
};

}  // namespace phrasecount::toolkit
