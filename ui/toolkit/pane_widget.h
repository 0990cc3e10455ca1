#pragma once

#include <QAccessible>
#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "pane_bytes.h"

namespace phrasecount::toolkit {

// What the two panes share: a multi-line text box over GBK bytes whose widget may hold only
// part of the text (PaneBytes says which part; each pane decides). So that every way out
// of the pane gives the whole text, the widget holds all of it whenever anything but the
// program may read or change it: while the pane is its window's focus (a click, a key, a
// selection, a copy, a context menu all come through the focus), while a drag hovers over
// it, and while a screen reader or UI automation runs. From the user's first edit on, the
// widget's text is the pane's text; "get text" encodes it back to GBK with CR LF breaks.
class PaneWidget : public QPlainTextEdit, private QAccessible::ActivationObserver {
  public:
    std::string GetText() const;

  protected:
    explicit PaneWidget(QWidget* parent);
    ~PaneWidget() override;
    PaneWidget(const PaneWidget&) = delete;
    PaneWidget& operator=(const PaneWidget&) = delete;

    // Gives the widget whatever of the text it does not hold yet.
    virtual void HoldWhole() = 0;
    // Whether the widget must hold the whole text now (see above).
    bool MustHoldWhole() const;

    // The program's own changes of the widget: no user edit, and nothing the user could
    // undo (as a native edit box drops its undo when the program changes its text).
    // `position` -1 is the end.
    void InsertBytes(int position, std::string_view bytes);
    void RemoveFirstBlocks(int count);

    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

    PaneBytes bytes_;

    class OwnChange {
      public:
        explicit OwnChange(PaneWidget& pane);
        ~OwnChange();
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

      private:
        PaneWidget& pane_;
        bool was_changing_;
    };

  private:
    void accessibilityActiveChanged(bool active) override;
    void OnContentsChange(int removed, int added);

    bool changing_ = false;
    // Qt tells the observers when a screen reader starts or stops, which is when the
    // platform's accessibility bridge turns active, and also when it is turned on by hand.
    bool reader_active_ = QAccessible::isActive();
};

// Pane bytes as the widget takes them: decoded, each line break one '\n' (a block end).
QString WidgetText(std::string_view bytes);

}  // namespace phrasecount::toolkit
