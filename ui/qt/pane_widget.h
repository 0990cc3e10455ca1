#pragma once

#include <QAccessible>
#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "panes/pane_bytes.h"
#include "wrap_cuts.h"

namespace phrasecount::toolkit {

// What the two panes share: a multi-line text box over GBK bytes whose widget may hold only
// part of the text (PaneBytes says which part; each pane decides). So that every way out
// of the pane gives the whole text, the widget holds all of it whenever anything but the
// program may read or change it: while the pane is its window's focus (a click, a key, a
// selection, a copy, a context menu all come through the focus), while a drag hovers over
// it, and while a screen reader or UI automation runs. From the user's first edit on, the
// widget's text is the pane's text; "get text" encodes it back to GBK with CR LF breaks.
//
// A word too long to lay out whole (WrapCuts) is held cut where its rows start, by a line
// separator before each row after its first: the line stays one paragraph, its rows where
// Qt would wrap them, and shows as a stock pane shows it, selected or not. Every way out of
// the widget (a copy, a drag, "get text") leaves the separators out; the user's line breaks
// are block ends. A screen reader reads the widget's text as it is, so while one runs
// nothing is cut.
class PaneWidget : public QPlainTextEdit, private QAccessible::ActivationObserver {
  public:
    std::string GetText() const;
    // What the widget holds as the user reads it: its lines joined by '\n', cuts left out.
    QString ShownText() const;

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
    // `position` -1 is the end; 0, the start, takes whole lines only.
    void InsertBytes(int position, std::string_view bytes);
    void RemoveFirstLines(int count);

    // Widget text with its long words cut, for a text that starts a row: `text` with a line
    // separator before each row of such a word but its first.
    QString WithCuts(QString text) const;
    // Replaces the whole text; the widget's own setPlainText with the cuts.
    void SetWidgetText(const QString& text);

    // The frame's paint (the view's is paintEvent).
    bool event(QEvent* event) override;

    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

    void focusInEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

    panes::PaneBytes bytes_;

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
    // The text between two positions of the widget as the user reads it: line breaks '\n',
    // cuts left out.
    QString TextBetween(int from, int to) const;
    WrapCuts Cuts() const;
    void JoinCuts();

    bool changing_ = false;
    // Qt tells the observers when a screen reader starts or stops, which is when the
    // platform's accessibility bridge turns active, and also when it is turned on by hand.
    bool reader_active_ = QAccessible::isActive();
};

// Pane bytes as the widget takes them: decoded, each line break one '\n' (a block end).
QString WidgetText(std::string_view bytes);

}  // namespace phrasecount::toolkit
