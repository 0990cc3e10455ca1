#include <gtest/gtest.h>

#include "ui/toolkit/application.h"

// The widgets need the application object for the whole test run, as in the program.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    phrasecount::toolkit::Application->Initialize();
    const int result = RUN_ALL_TESTS();
    phrasecount::toolkit::Application->Finalize();
    return result;
}
