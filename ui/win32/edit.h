#pragma once

#include <string>
#include <string_view>

#include "control.h"

namespace phrasecount::toolkit {

// A single-line text box that holds GBK bytes: "get text" gives them back exactly as set,
// until the user edits the box; then it is what the box holds, encoded to GBK.
class TEdit : public TWinControl {
  public:
    explicit TEdit(TForm* parent);

    void SetText(std::string_view text);
    std::string GetText() const;

    void OnCommand(WORD code) override;

  private:
    std::string bytes_;
    bool edited_ = false;
    bool changing_ = false;
};

}  // namespace phrasecount::toolkit
