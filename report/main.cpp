// phrasecount-report: one HTML page of the counts of runs. See phrasecount-report(1).
#include <clocale>
#include <cstdio>
#include <new>

#include "platform/process.h"
#include "report/program.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    try {
        return phrasecount::report::RunReportProgram(phrasecount::ProgramArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        std::fputs("phrasecount-report: Out of memory.\n", stderr);
        return phrasecount::report::kExitNotWritten;
    }
}
