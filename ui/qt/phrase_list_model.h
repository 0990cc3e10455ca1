#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <string>
#include <string_view>

#include "lookup/packed_phrases.h"

namespace phrasecount::toolkit {

// The list box's items as GBK bytes; a row is decoded only when the view asks for it, that
// is when it is drawn, and a huge one only as far as it can be seen (DisplayGbk). The bytes
// are packed end to end: a million phrases take some 17 MB here.
class PhraseListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const PackedPhrases& items() const { return items_; }
    void Clear();
    // By the list box's rules (AddListItem, AddListPhrases).
    bool Add(std::string_view item);
    bool AddText(std::string text);
    // Between the two, adds tell the view nothing; the end tells it everything at once.
    void BeginUpdate();
    void EndUpdate();

  private:
    PackedPhrases items_;
    int update_depth_ = 0;
};

}  // namespace phrasecount::toolkit
