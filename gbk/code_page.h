#pragma once

namespace phrasecount {

// The character the code page assigns to a two-byte character (IsGbkLeadByte, then
// IsGbkTrailByte), as the window's drawing decodes it alone; 0 where it assigns none, or
// none that one UTF-16 unit holds.
char16_t GbkPairCharacter(unsigned char lead, unsigned char trail);

}  // namespace phrasecount
