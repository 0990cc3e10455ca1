#pragma once

#include <memory>
#include <string_view>

#include "pane.h"

namespace phrasecount {
class LogPaneMenu;
}

namespace phrasecount::toolkit {

// The log pane: lines appended one by one, the user's product. Every line stays in the
// pane's bytes; while nothing but the program reads the pane (see TPane), a long log's
// control holds only its last lines, so that a line costs the same at the end of a long
// log as at its start, and the earlier ones come back as soon as anything may read it.
class TLogPane final : public TPane {
  public:
    explicit TLogPane(TForm* parent);
    ~TLogPane() override;

    // The pane's context menu, which it owns and shows.
    void AdoptMenu(std::unique_ptr<LogPaneMenu> menu);

    // Replaces the whole text by the pane rules (PaneText); false when the pane could not
    // take it, and it then keeps what it had.
    bool SetText(std::string_view text);
    // Appends a line by the pane rule (AppendPaneLine) and shows the end of the log.
    void AppendLine(std::string_view line);

    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  protected:
    void HoldWhole() override;
    void OnScrolled() override;

  private:
    void AppendToEditedText(std::string_view line);
    void DropHead();
    void ShowMenu(LPARAM position);

    std::unique_ptr<LogPaneMenu> menu_;
};

}  // namespace phrasecount::toolkit
