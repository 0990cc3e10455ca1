#pragma once

namespace phrasecount::batch {

// Where standard input, output and error are.
struct Streams {
    int input = 0;   // the phrase file "-"
    int output = 1;  // the records, without --output
    int error = 2;   // messages and the progress line
};

}  // namespace phrasecount::batch
