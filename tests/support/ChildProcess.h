#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Child processes for the tests of the command-line programs: run one with pipes on its standard
// streams, watch its output while it runs, collect its exit status.

// A fresh directory under /tmp, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string write(const std::string& name, const std::string& text) const;

    std::string path;
};

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

std::vector<std::string> linesOf(const std::string& text);
// A wait status as a shell shows it: the exit status, or 128 + the signal.
int statusOf(int waitStatus);

// Built before fork: after it, the child of a threaded test may not allocate.
class ArgumentVector {
  public:
    ArgumentVector(const std::string& binary, const std::vector<std::string>& args);
    [[noreturn]] void exec();

  private:
    std::vector<std::string> strings;
    std::vector<char*> pointers;
};
bool contains(const std::string& text, const std::string& part);

// Runs the binary with pipes on all three standard streams. `whileRunning` is called now and
// then with the output so far and may act on the child (e.g. send a signal). A child still
// running after `boundMs` is killed, so a hang fails the test instead of blocking the suite.
Outcome runProcess(const std::string& binary, const std::vector<std::string>& args,
                   const std::string& input = "",
                   const std::function<void(pid_t, const Outcome&)>& whileRunning = nullptr,
                   int boundMs = 30000);

// A child whose standard streams a test chooses: collected through a pipe, a pipe nobody reads
// (a stalled reader), or closed. Standard input is the given descriptor, or an empty pipe.
enum class Stream { collected, unread, closed };
struct Streams {
    Stream out = Stream::collected;
    Stream err = Stream::collected;
    int in = -1;
};

class RunningChild {
  public:
    RunningChild(const std::string& binary, const std::vector<std::string>& args,
                 const Streams& streams);
    ~RunningChild();  // kills a child still running
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    pid_t pid() const { return child; }
    const Outcome& soFar() const { return outcome; }
    // Collects output until `reached` holds or `boundMs` passed; true when it holds.
    bool until(const std::function<bool(const Outcome&)>& reached, int boundMs);
    // The reader of standard output goes away: the child's next write gets EPIPE.
    void closeOutput();
    // Collects output until the child has exited; kills it after `boundMs` (status -1 then).
    Outcome finish(int boundMs);

  private:
    void collect(int waitMs);

    pid_t child = -1;
    int outRead = -1;
    int errRead = -1;
    bool outCollected = false;
    bool errCollected = false;
    Outcome outcome;
};
