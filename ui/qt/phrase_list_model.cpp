#include "phrase_list_model.h"

#include <utility>

#include "gbk.h"

namespace phrasecount::toolkit {

int PhraseListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant PhraseListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return DisplayGbk(items_[static_cast<std::size_t>(index.row())]);
}

void PhraseListModel::Clear() {
    if (update_depth_ > 0) {
        items_.Clear();
        return;
    }
    beginResetModel();
    items_.Clear();
    endResetModel();
}

void PhraseListModel::Add(std::string_view item) {
    if (update_depth_ > 0) {
        items_.Add(item);
        return;
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    items_.Add(item);
    endInsertRows();
}

bool PhraseListModel::AddText(std::string text, std::size_t most) {
    if (update_depth_ > 0) return items_.AddText(std::move(text), most);
    beginResetModel();
    const bool whole = items_.AddText(std::move(text), most);
    endResetModel();
    return whole;
}

void PhraseListModel::BeginUpdate() {
    if (update_depth_++ == 0) beginResetModel();
}

void PhraseListModel::EndUpdate() {
    if (update_depth_ > 0 && --update_depth_ == 0) endResetModel();
}

}  // namespace phrasecount::toolkit
