#pragma once

namespace phrasecount {

// A font as a form's stored layout names it: a face and a height in pixels at 96 pixels
// per inch, negative for the character height without the internal leading (Tahoma -11
// is 8 points). Each controls layer makes its own font of it at the screen's density.
struct FontSpec {
    const char* face;
    int height;
};

}  // namespace phrasecount
