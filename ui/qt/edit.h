#pragma once

#include <QLineEdit>
#include <string>
#include <string_view>

namespace phrasecount::toolkit {

// A single-line text box that holds GBK bytes; see the panes for what "get text" gives.
class TEdit : public QLineEdit {
  public:
    explicit TEdit(QWidget* parent);

    void SetText(std::string_view text);
    std::string GetText() const;

  private:
    std::string bytes_;
    bool edited_ = false;
};

}  // namespace phrasecount::toolkit
