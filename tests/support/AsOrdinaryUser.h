#pragma once
#include <gtest/gtest.h>

#include <string>

// File permissions do not bind root, and root's home is not a user's. A test that must also hold
// for an ordinary user, when run as root, runs itself again as "nobody" (setpriv) from a copy of
// its program that nobody can execute, and checks that run's outcome.
struct UnprivilegedRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string output;
};

// Runs the tests that match `gtestFilter` (default: the current test) as nobody.
UnprivilegedRun runAsNobody(const std::string& gtestFilter = std::string());

// Success when that run ran at least one test and every one passed; otherwise its output.
::testing::AssertionResult passedAsNobody(const UnprivilegedRun& run);
