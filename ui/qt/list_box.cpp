#include "list_box.h"

#include <QStyledItemDelegate>
#include <utility>

#include "ui/shared/list_rules.h"

namespace phrasecount::toolkit {
namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
  public:
    FixedHeightDelegate(const int& height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    const int& height_;
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), model_(this) {
    setModel(&model_);
    setItemDelegate(new FixedHeightDelegate(item_height_, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TListBox::Count() const { return model_.rowCount(); }

std::string TListBox::Item(int index) const { return ListItem(model_.items(), index); }

void TListBox::Clear() { model_.Clear(); }

bool TListBox::Add(std::string item) { return model_.Add(item); }

bool TListBox::AddPhrases(std::string text) { return model_.AddText(std::move(text)); }

void TListBox::BeginUpdate() { model_.BeginUpdate(); }

void TListBox::EndUpdate() { model_.EndUpdate(); }

void TListBox::SetItemHeight(int pixels) {
    item_height_ = pixels;
    scheduleDelayedItemsLayout();
}

}  // namespace phrasecount::toolkit
