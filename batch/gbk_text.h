#pragma once

#include "gbk/to_utf8.h"

namespace phrasecount::batch {

// The record files' UTF-8 is the GBK library's (gbk/to_utf8.h).
using Escapes = GbkEscapes;
using phrasecount::GbkToUtf8;

}  // namespace phrasecount::batch
