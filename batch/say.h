#pragma once

#include <string_view>

namespace phrasecount::batch {

// Whether all of the text was written.
bool Say(int fd, std::string_view text);

// Every message starts with the program's name, as those of grep and curl do.
void Complain(int fd, std::string_view message);

}  // namespace phrasecount::batch
