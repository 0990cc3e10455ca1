#pragma once

#include <QPushButton>
#include <functional>
#include <string_view>

namespace phrasecount::toolkit {

// A push button whose click handler may throw: what escapes is shown in the error box and
// the program goes on. When it has the focus, Space and Enter press it.
class TButton : public QPushButton {
  public:
    explicit TButton(QWidget* parent);

    std::function<void()> OnClick;

    void SetCaption(std::string_view text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace phrasecount::toolkit
