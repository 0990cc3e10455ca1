#pragma once

#include <QPlainTextEdit>
#include <string>
#include <string_view>

#include "lookup/elements.h"

namespace phrasecount::toolkit {

// A multi-line text box that holds GBK bytes. "Get text" gives back the bytes exactly as
// they were set or appended until the user edits the text; from then on it gives the
// edited text, encoded back to GBK with CR LF line breaks.
class TMemo : public QPlainTextEdit, public TextPane, public LogSink {
  public:
    explicit TMemo(QWidget* parent);

    bool SetText(std::string_view text) override;
    std::string GetText() const override;
    // Costs the same whatever the pane holds already.
    void AppendLine(std::string_view line) override;

  private:
    void OnContentsChange(int position, int removed, int added);

    std::string bytes_;  // the text while the user has not edited it
    bool edited_ = false;
    bool changing_ = false;  // our own change of the widget, not the user's
};

}  // namespace phrasecount::toolkit
