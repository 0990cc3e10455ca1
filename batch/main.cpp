// phrasecount-batch: the lookups of the window, without a window. See phrasecount-batch(1).
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "lookup/lookup_run.h"
#include "platform/process.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    phrasecount::LetFileSizeLimitFailWrites();
    phrasecount::SystemPause pause;
    try {
        return phrasecount::batch::RunBatch(phrasecount::ProgramArguments(argc, argv), pause);
    } catch (const std::bad_alloc&) {
        // Every record written so far stays; the list itself is refused earlier, by name.
        std::fputs("Out of memory.\n", stderr);
        return phrasecount::batch::ExitBadUsage;
    }
}
