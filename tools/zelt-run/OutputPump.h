#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Writes lines to a descriptor from a thread of its own, so that whoever queues them (the
// engine, through the display) never waits on a slow or stopped reader: a pipe nobody drains,
// a terminal held with Ctrl-S. Lines queue in order; when a reader falls behind by more than
// `backlog` lines, older lines of a kind that a later line of the same kind replaces are dropped,
// so the last state of every kind always gets out. Writes never block: the thread polls for room
// and writes at most what a pipe or terminal takes at once.
class OutputPump {
  public:
    static constexpr int noKind = -1;  // a line that is never merged away (an error report)

    explicit OutputPump(int fd, std::size_t backlog = 256);
    ~OutputPump();  // finish(0)
    OutputPump(const OutputPump&) = delete;
    OutputPump& operator=(const OutputPump&) = delete;

    // Queues one line (a newline is added). Never blocks on the reader.
    void line(const std::string& text, int kind = noKind);
    // Writes what is queued for at most `boundMs`, then stops the thread. True when all got out.
    bool finish(int boundMs);
    // Waits at most `boundMs` for what is queued to get out, and goes on pumping. True when it
    // did.
    bool drain(int boundMs);
    // The reader went away (EPIPE or another write error); what is queued is dropped.
    bool closed() const { return readerGone.load(); }
    // Why the output failed once closed(): EPIPE when the reader went away, else the write's
    // error (ENOSPC for /dev/full, EFBIG past a file size limit).
    int closedBy() const { return readerGone.load() ? failure.load() : 0; }
    // A descriptor that becomes readable once the reader went away; -1 when it cannot be made.
    int closedFd() const { return closedPipe[0]; }
    // Lines dropped so far because the reader fell behind.
    std::size_t merged() const { return mergedCount.load(); }

  private:
    struct Entry {
        std::string text;
        int kind;
    };
    void pump();
    void mergeBacklog();
    bool writeOut(const std::string& bytes);
    void noteReaderGone(int error);
    bool allOut() const { return (entries.empty() && !writing) || readerGone.load(); }

    int fd;
    std::size_t backlog;
    std::mutex lock;
    std::condition_variable queued;
    std::deque<Entry> entries;
    bool stopping = false;
    bool writing = false;  // a line taken from the queue is being written
    std::atomic<int> failure{0};
    std::atomic<bool> readerGone{false};
    std::atomic<std::size_t> mergedCount{0};
    int closedPipe[2] = {-1, -1};
    std::thread writer;
};
