#pragma once

#include <string_view>

#include "pane_widget.h"

namespace phrasecount::toolkit {

// The result pane: shows the page of the phrase looked up last. A run shows a page per
// phrase that is mostly never looked at, and laying out a page costs in proportion to what
// the widget holds; so the widget gets the page's start, a little more than fills the view,
// and more whenever the view comes within a screen of the end of what it has, or all of
// it as soon as anything may read it (see PaneWidget). Lines are never cut: the widget
// holds each line whole in one block, except the last line of a piece, whose rest is
// below the view and comes with the next piece. So a long line shows as one paragraph,
// wrapped at the pane's edge.
class TResultPane final : public PaneWidget {
  public:
    explicit TResultPane(QWidget* parent);

    // Replaces the whole text by the pane rules (PaneText); false when the pane could not
    // take it, and it then keeps what it had.
    bool SetText(std::string_view text);

  protected:
    void HoldWhole() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ReplaceText(std::string_view piece);
    void FillView();
    void CheckNearEndLater();
    void LoadMoreIfNearEnd();
    void LoadNextPiece();

    bool check_posted_ = false;
};

}  // namespace phrasecount::toolkit
