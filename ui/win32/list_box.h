#pragma once

#include <string>

#include "control.h"
#include "lookup/packed_phrases.h"

namespace phrasecount::toolkit {

// A list of GBK byte strings, unsorted, one selected item at most. The system's list box
// holds no items (owner data): it knows their count and asks for each row it draws, which
// is what lets it take a million rows at once.
class TListBox : public TWinControl {
  public:
    explicit TListBox(TForm* parent);

    int Count() const;
    std::string Item(int index) const;

    void Clear();
    // False when the list cannot take the item.
    bool Add(std::string item);
    // The phrases of a phrase file's text, taken whole; false when the list stopped short,
    // the phrases before that staying.
    bool AddPhrases(std::string text);
    void BeginUpdate();
    void EndUpdate();

    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int pixels);

    void ApplyDpi(UINT dpi) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

  private:
    void SyncCount();

    PackedPhrases items_;
    int item_height_ = 13;
    int updating_ = 0;
};

}  // namespace phrasecount::toolkit
