#pragma once

#include <string>
#include <string_view>

#include "lookup/packed_phrases.h"

// The list box's items as both controls layers keep them (packed end to end), and what Item
// and Add make of them; each layer then tells its own view.
namespace phrasecount::toolkit {

// The index-th item; std::out_of_range outside the list.
std::string ListItem(const PackedPhrases& items, int index);

// False, and the list as it was, when it cannot take the item: it holds as many items as
// its count (an int) can say, or memory runs out.
bool AddListItem(PackedPhrases& items, std::string_view item);

// The phrases of a phrase file's text, as AddListItem would take them one by one; false
// when the list could not take them all, the phrases before the one refused staying.
bool AddListPhrases(PackedPhrases& items, std::string text);

}  // namespace phrasecount::toolkit
