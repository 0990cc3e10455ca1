#pragma once

#include <QListView>
#include <string>

#include "phrase_list_model.h"

namespace phrasecount::toolkit {

// A list of GBK byte strings, unsorted, one selected item at most. Every row has the same
// height, which is what lets the view show a million rows at once.
class TListBox : public QListView {
  public:
    explicit TListBox(QWidget* parent);

    int Count() const;
    std::string Item(int index) const;

    void Clear();
    // False when the list cannot take the item.
    bool Add(std::string item);
    // Adds the phrases of a phrase file's text, in order, as Add would one by one; false
    // when the list could not take them all, the phrases before the one refused staying.
    // Takes the text's own bytes: a million phrases are not copied on the way.
    bool AddPhrases(std::string text);
    void BeginUpdate();
    void EndUpdate();

    int ItemHeight() const { return item_height_; }
    void SetItemHeight(int pixels);

  private:
    PhraseListModel model_;
    int item_height_ = 13;
};

}  // namespace phrasecount::toolkit
