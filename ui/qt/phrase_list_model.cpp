#include "phrase_list_model.h"

#include <utility>

#include "gbk.h"
#include "ui/shared/list_rules.h"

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

bool PhraseListModel::Add(std::string_view item) {
    if (update_depth_ > 0) return AddListItem(items_, item);
    const int row = rowCount();
    beginInsertRows({}, row, row);
    const bool added = AddListItem(items_, item);
    endInsertRows();
    // The row told of is not there: the view reads the list again.
    if (!added) {
        beginResetModel();
        endResetModel();
    }
    return added;
}

bool PhraseListModel::AddText(std::string text) {
    if (update_depth_ > 0) return AddListPhrases(items_, std::move(text));
    beginResetModel();
    const bool whole = AddListPhrases(items_, std::move(text));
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
