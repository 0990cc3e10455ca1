#pragma once

#include <string>
#include <string_view>

#include "record.h"

namespace phrasecount::records {

// A text field read back from a Tsv or Csv file, in the form Jsonl writes the same GBK text
// (a backslash \\, a byte that is not GBK text \xNN, control bytes as they are), so that a
// phrase read from any of the three formats is the same phrase: runs kept in different
// formats can be set side by side. Tsv's \t, \r, \n and control escapes become their bytes;
// Csv's mark against formulas goes, and a backslash that is not the escape of a byte (which
// Csv keeps as a person wrote it) becomes \\. Csv cannot tell two things apart: the four
// characters \x80 as written from the byte's escape, and a ' typed before = from its mark.
std::string AsJsonlText(Format format, std::string_view field);

}  // namespace phrasecount::records
