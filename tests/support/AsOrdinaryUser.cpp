#include "AsOrdinaryUser.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "ChildProcess.h"

namespace {

std::string currentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

UnprivilegedRun runAsNobody(const std::string& gtestFilter) {
    UnprivilegedRun run;
    TempDir copyDir;
    chmod(copyDir.path.c_str(), 0755);
    const std::string program = copyDir.file("test-as-nobody");
    {
        std::ifstream source("/proc/self/exe", std::ios::binary);
        std::ofstream(program, std::ios::binary) << source.rdbuf();
    }
    chmod(program.c_str(), 0755);
    const std::string filter = gtestFilter.empty() ? currentTestName() : gtestFilter;
    const std::string command = "setpriv --reuid=nobody --regid=nogroup --clear-groups '" +
                                program + "' --gtest_filter='" + filter + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        run.output = "cannot start: " + command;
        return run;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

::testing::AssertionResult passedAsNobody(const UnprivilegedRun& run) {
    const bool ranSome = run.output.find("[  PASSED  ] ") != std::string::npos &&
                         run.output.find("[  PASSED  ] 0 tests") == std::string::npos;
    if (run.status == 0 && ranSome) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "as nobody, exit status " << run.status << ":\n"
                                         << run.output;
}
