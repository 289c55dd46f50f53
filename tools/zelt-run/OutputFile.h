#pragma once
#include <cstdio>
#include <string>

// A file named on the command line that zelt-run writes an output into (--events, --plot), opened
// as a shell's redirection opens it: a regular file is made afresh; a device or a FIFO is written
// into as it stands. A FIFO without a reader is waited for, as `> fifo` waits, after a line on
// standard error that says so: before the port is touched, so a signal ends the wait with nothing
// played.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();  // closes without a word; call close() to learn whether the last writes held
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with `reason` in the form of failureText.
    bool open(const std::string& path, std::FILE* notices, std::string* reason);
    int fd() const { return descriptor; }
    // Writes all of `bytes`; false with `reason` when the system refuses.
    bool writeAll(const std::string& bytes, std::string* reason);
    // Closes, and reports what a delayed write could not do (a network file system, a quota).
    bool close(std::string* reason);

    // True when `path` exists and is no regular file (a device, a FIFO): written in place, never
    // replaced.
    static bool isSpecial(const std::string& path);
    // "cannot write 'PATH': the system's reason".
    static std::string failureText(const std::string& path, int error);

  private:
    std::string name;
    int descriptor = -1;
};
