#pragma once

namespace phrasecount::toolkit {

// Has Qt draw the glyphs of CFF fonts (the CJK fonts among them) as FreeType draws them by
// default and as it draws every TrueType glyph: without stem darkening. Qt pairs the
// darkening with gamma-corrected blending, which it does pixel by pixel, several times
// slower than its ordinary glyph blending; a page of Chinese text spent most of its paint
// there. Call once, after the application object exists and before any text is drawn.
void DrawCffGlyphsUndarkened();

}  // namespace phrasecount::toolkit
