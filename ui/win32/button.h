#pragma once

#include <functional>
#include <string_view>

#include "control.h"

namespace phrasecount::toolkit {

// A push button whose click handler may throw: what escapes is shown in the error box and
// the program goes on. When it has the focus, Space and Enter press it.
class TButton : public TWinControl {
  public:
    explicit TButton(TForm* parent);

    std::function<void()> OnClick;

    void SetCaption(std::string_view text);
    void OnCommand(WORD code) override;
};

}  // namespace phrasecount::toolkit
