#pragma once

#include <QPlainTextDocumentLayout>

namespace phrasecount::toolkit {

// The panes' document layout. Qt repaints the whole view when a block changes its height,
// since the blocks below it move; a log line added to the block before the empty last one
// moves nothing that shows, yet cost a paint of every line in view. While an append is
// under way, such a change repaints the lengthened block alone.
class PaneLayout final : public QPlainTextDocumentLayout {
  public:
    explicit PaneLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

    // Marks the changes of its lifetime as appends at the end of the text.
    class Appending {
      public:
        explicit Appending(PaneLayout& layout) : layout_(layout) { layout_.appending_ = true; }
        ~Appending() { layout_.appending_ = false; }
        Appending(const Appending&) = delete;
        Appending& operator=(const Appending&) = delete;

      private:
        PaneLayout& layout_;
    };

  protected:
    void documentChanged(int from, int removed, int added) override;

  private:
    bool appending_ = false;
    int block_count_ = 1;  // a new document's
};

}  // namespace phrasecount::toolkit
