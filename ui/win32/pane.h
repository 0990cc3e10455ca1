#pragma once

#include <string>
#include <string_view>

#include "control.h"
#include "panes/pane_bytes.h"

namespace phrasecount::toolkit {

// What the two panes share: a multi-line edit box of the system's over GBK bytes whose
// control may hold only part of the text (PaneBytes says which part; each pane decides).
// The control draws UTF-16, one unit per GBK character (gbk_wide.h), so a place in it is a
// place in the bytes. So that every way out of the pane gives the whole text, the control
// holds all of it whenever anything but the program may read or change it: while it has
// the focus (a click, a key, a selection, a copy and the context menu all come through the
// focus) and while a screen reader runs. A copy puts the pane's own bytes on the clipboard
// (beside their UTF-16), so bytes that are not whole GBK characters survive it. From the
// user's first edit on, the control's text is the pane's text.
class TPane : public TWinControl {
  public:
    std::string GetText() const;

    void SetScrollBars(ScrollBars bars);

    void OnCommand(WORD code) override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  protected:
    explicit TPane(TForm* parent);

    // Gives the control whatever of the text it does not hold yet.
    virtual void HoldWhole() = 0;
    // After the view has moved by the user's scroll bar or wheel.
    virtual void OnScrolled() {}
    bool MustHoldWhole() const;

    // The program's own changes of the control, which are no user edit and leave the view
    // on the lines it showed.
    void SetControlText(std::string_view bytes);
    void InsertBytes(bool at_start, std::string_view bytes);
    void RemoveFirstUnits(std::size_t units);
    // The caret at the end, and the view on it.
    void ShowTheEnd();
    // Lines the control holds (as it wraps them), and how many the view shows.
    int LineCount() const;
    int FirstVisibleLine() const;
    int VisibleLines() const;
    std::wstring ControlText() const;

    panes::PaneBytes bytes_;

  private:
    DWORD Style() const;
    void CopyBytes();

    class OwnChange;
    bool changing_ = false;
    ScrollBars bars_ = ScrollBars::None;
};

void SetScrollBars(TPane& pane, ScrollBars bars);

}  // namespace phrasecount::toolkit
