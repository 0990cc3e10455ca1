#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace phrasecount::testing_support {

struct ChildRun {
    int exit_code = -1;  // -1 when the child did not exit normally
    std::string output;  // its standard output and error together
};

// Root reads every file, so a case about what the system refuses must run as someone else.
// This runs the current test again, alone, in a fresh copy of this test program as the
// unprivileged user nobody (util-linux setpriv drops the ids and every group).
inline ChildRun RerunCurrentTestAsNobody() {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups '" +
                                program + "' --gtest_filter='" + test.test_suite_name() + "." +
                                test.name() + "' 2>&1";
    ChildRun run;
    FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) return run;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), child)) > 0;) {
        run.output.append(buffer.data(), n);
    }
    const int status = ::pclose(child);
    if (status != -1 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
}

// The child's own report, so that a skip or a missing test counts as not passed.
inline bool RanAndPassed(const ChildRun& run) {
    return run.exit_code == 0 && run.output.find("[  PASSED  ] 1 test.") != std::string::npos;
}

}  // namespace phrasecount::testing_support
