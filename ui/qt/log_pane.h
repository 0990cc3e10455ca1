#pragma once

#include <string_view>

#include "pane_widget.h"

namespace phrasecount::toolkit {

// The log pane: lines appended one by one, the user's product. Every line stays in the
// pane's bytes; Qt keeps hundreds of bytes for each line (block) the widget holds, so while
// nothing but the program reads the pane (see PaneWidget), a long log's widget holds only its
// last lines, and earlier ones come back when the view reaches the top, all of them once
// anything may read the pane. A line costs the same at the end of a long log as at its start.
class TLogPane final : public PaneWidget {
  public:
    explicit TLogPane(QWidget* parent);

    // Replaces the whole text by the pane rules (PaneText); false when the pane could not
    // take it, and it then keeps what it had.
    bool SetText(std::string_view text);
    // Appends a line by the pane rule (AppendPaneLine) and shows the end of the log.
    void AppendLine(std::string_view line);

  protected:
    void HoldWhole() override;

  private:
    void AppendToEditedText(std::string_view line);
    void DropHead();
    void LoadEarlierLinesLater();
    void LoadEarlierLines();
    void ShowTheEnd();

    bool load_posted_ = false;
};

}  // namespace phrasecount::toolkit
