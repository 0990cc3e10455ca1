#pragma once

namespace phrasecount::toolkit {

// Has Qt draw the glyphs of CFF fonts (the CJK fonts among them) as FreeType draws them by
// default and as it draws every TrueType glyph: without stem darkening. Qt pairs the
// darkening with gamma-corrected blending, which it does pixel by pixel through a lookup
// table: about a fifth of the time a screen of text took to draw. Call once, after the
// application object exists and before any text is drawn.
void DrawCffGlyphsUndarkened();

}  // namespace phrasecount::toolkit
