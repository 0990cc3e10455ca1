#include "ui/shared/list_rules.h"

#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace phrasecount::toolkit {
namespace {

constexpr auto kMostItems = static_cast<std::size_t>(std::numeric_limits<int>::max());

}  // namespace

std::string ListItem(const PackedPhrases& items, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        throw std::out_of_range("TListBox::Item");
    return std::string(items[static_cast<std::size_t>(index)]);
}

bool AddListItem(PackedPhrases& items, std::string_view item) {
    if (items.size() >= kMostItems) return false;
    try {
        items.Add(item);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool AddListPhrases(PackedPhrases& items, std::string text) {
    return items.AddText(std::move(text), kMostItems);
}

}  // namespace phrasecount::toolkit
