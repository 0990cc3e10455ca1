#pragma once

#include <QPlainTextEdit>
#include <cstddef>
#include <string>
#include <string_view>

#include "lookup/elements.h"
#include "pane_blocks.h"
#include "pane_layout.h"

namespace phrasecount::toolkit {

// A multi-line text box that holds GBK bytes. "Get text" gives back the bytes exactly as
// they were set or appended until the user edits the text; from then on it gives the
// edited text, encoded back to GBK with CR LF line breaks.
//
// Laying out a page costs in proportion to what the widget holds, and a run shows a page
// per phrase that is mostly never looked at. So the widget gets the start of the text, a
// screen's worth, and more whenever the view reaches the end of what it has, or all of it
// before the user does anything with the text (focus, a key, a click, a drag).
class TMemo : public QPlainTextEdit, public TextPane, public LogSink {
  public:
    explicit TMemo(QWidget* parent);

    bool SetText(std::string_view text) override;
    std::string GetText() const override;
    // Costs the same whatever the pane holds already.
    void AppendLine(std::string_view line) override;

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

  private:
    void ReplaceText(const PaneBlocks& blocks);
    bool WholeTextLoaded() const { return edited_ || (front_ == 0 && loaded_ >= bytes_.size()); }
    void FillView();
    void LoadAll();
    void DropHeadOfLongLog();
    void LoadFrontFrom(std::size_t start);
    void LoadFrontPiece();
    void CheckNearEndLater();
    void LoadMoreIfNearEnd();
    void LoadNextPiece();
    void LoadUpTo(std::size_t end);
    void OnContentsChange(int position, int removed, int added);

    PaneLayout* layout_;      // the document's, which owns it
    std::string bytes_;       // the text while the user has not edited it
    std::size_t front_ = 0;   // bytes_ before what the widget holds: a long log's head
    std::size_t loaded_ = 0;  // bytes_ up to what the widget holds
    int block_count_ = 1;     // the document's, as of its last change
    bool edited_ = false;
    bool check_posted_ = false;
    bool changing_ = false;  // our own change of the widget, not the user's
};

}  // namespace phrasecount::toolkit
