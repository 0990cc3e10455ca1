#include "glyph_blending.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

// The FreeType library Qt's font engines load their glyphs with. QtGui exports it for its
// sibling modules but declares it only in a private header.
FT_Library qt_getFreetype();

namespace phrasecount::toolkit {

void DrawCffGlyphsUndarkened() {
    // Qt reads the setting back when it opens a CFF face, and blends that face's glyphs
    // with gamma correction only while the darkening is on.
    FT_Bool no_stem_darkening = 1;
    FT_Property_Set(qt_getFreetype(), "cff", "no-stem-darkening", &no_stem_darkening);
}

}  // namespace phrasecount::toolkit
