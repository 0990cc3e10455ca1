#include <gtest/gtest.h>

#include <cstdlib>

#include "temp_dir.h"
#include "ui/qt/application.h"

// The widgets need the application object for the whole test run, as in the program.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The runs' journals go to a folder of the test run's own, not the user's.
    const phrasecount::testing_support::TempDir state_home;
    ::setenv("XDG_STATE_HOME", state_home.path().c_str(), 1);
    phrasecount::toolkit::Application->Initialize();
    const int result = RUN_ALL_TESTS();
    phrasecount::toolkit::Application->Finalize();
    return result;
}
