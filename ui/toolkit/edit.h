#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

#include "lookup/elements.h"

namespace phrasecount::toolkit {

// A single-line text box that holds GBK bytes; see the panes for what "get text" gives.
class TEdit : public QLineEdit, public PhraseDisplay {
  public:
    explicit TEdit(QWidget* parent);

    void SetText(std::string_view text) override;
    std::string GetText() const;

  private:
    std::string bytes_;
    bool edited_ = false;
};

}  // namespace phrasecount::toolkit
