// phrasecount-batch: the lookups of the window, without a window. See phrasecount-batch(1).
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "lookup/lookup_run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    phrasecount::SystemPause pause;
    return phrasecount::batch::RunBatch(phrasecount::ProgramArguments(argc, argv), pause);
}
