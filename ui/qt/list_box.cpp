#include "list_box.h"

#include <QStyledItemDelegate>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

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

std::string TListBox::Item(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.items().size())
        throw std::out_of_range("TListBox::Item");
    return std::string(model_.items()[static_cast<std::size_t>(index)]);
}

void TListBox::Clear() { model_.Clear(); }

bool TListBox::Add(std::string item) {
    if (model_.items().size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    try {
        model_.Add(item);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool TListBox::AddPhrases(std::string text) {
    return model_.AddText(std::move(text),
                          static_cast<std::size_t>(std::numeric_limits<int>::max()));
}

void TListBox::BeginUpdate() { model_.BeginUpdate(); }

void TListBox::EndUpdate() { model_.EndUpdate(); }

void TListBox::SetItemHeight(int pixels) {
    item_height_ = pixels;
    scheduleDelayedItemsLayout();
}

}  // namespace phrasecount::toolkit
