#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace phrasecount::toolkit {

// The list box's items as GBK bytes; a row is decoded only when the view asks for it, that
// is when it is drawn, and a huge one only as far as it can be seen (DisplayGbk).
class PhraseListModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<std::string>& items() const { return items_; }
    void Clear();
    void Add(std::string item);
    // Between the two, adds tell the view nothing; the end tells it everything at once.
    void BeginUpdate();
    void EndUpdate();

  private:
    std::vector<std::string> items_;
    int update_depth_ = 0;
};

}  // namespace phrasecount::toolkit
