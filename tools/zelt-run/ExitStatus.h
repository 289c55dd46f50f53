#pragma once

// Exit statuses of zelt-run.
namespace exit_status {
constexpr int ok = 0;             // the program ended, stopped or passed its check
constexpr int programError = 1;   // an error report was made
constexpr int usage = 2;          // bad command line, unreadable program, no port
constexpr int interrupted = 130;  // a second Ctrl-C ended the run at once
}  // namespace exit_status
