#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimProtocol.h"

// A simulated generator on a pseudo-terminal, run on its own thread. It answers the
// identification request, records every byte it receives, and survives the program closing and
// reopening the port any number of times without losing a byte.
//
// It can also fail as a real line does: answer late or byte by byte, stop taking data (the line
// stalls: the program's writes block), or go away (the program's next write fails with EIO).
namespace sim {

struct Options {
    Model model;
    bool silent = false;   // never answer the identification
    Bytes reply;           // when not empty, answer with these bytes instead
    int replyDelayMs = 0;  // answer the identification this many ms late
    int replyGapMs = 0;    // when > 0, answer byte by byte, this many ms apart
    // Seconds after start; negative for never.
    double stopReadingAfter = -1;  // stop reading and stop the line, so writes stall
    double hangupAfter = -1;       // close the pseudo-terminal; the generator's thread ends
    // Take bytes no faster than the line carries them (0.52 ms a byte). What waits for the line
    // is the driver's queue, which the program's flush of its output drops.
    bool paced = false;
};

// Things that happen to the line, as opposed to commands received.
enum class LineEvent { stoppedReading, hungUp };

class Generator {
  public:
    explicit Generator(Options options);
    ~Generator();  // stops the thread, closes the pseudo-terminal, removes the link
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    // Opens the pseudo-terminal (raw) and starts answering. False with `error()` set on failure.
    bool start();
    void stop();
    // Path of the device the program opens, e.g. /dev/pts/3.
    std::string path() const;
    // Also makes a symlink at linkPath to the device, removed again by stop() if it still points
    // there. A path that exists is refused (taken), unless `replaceLink` and it is a symlink: a
    // link left behind by a simulator that was killed. `error()` says why on any other result.
    enum class LinkResult { made, taken, failed };
    LinkResult link(const std::string& linkPath, bool replaceLink = false);
    std::string error() const;

    // Every byte received since start or the last clearReceived.
    Bytes received() const;
    std::size_t receivedCount() const;
    void clearReceived();
    // Waits until at least `count` bytes were received; false after timeoutMs.
    bool waitForBytes(std::size_t count, int timeoutMs) const;
    // Called on the generator's thread for each decoded command, with seconds since start.
    void onCommand(std::function<void(const Command&, double seconds)> callback);
    // Called on the generator's thread when the line stops or goes away.
    void onLineEvent(std::function<void(LineEvent, double seconds)> callback);
    // Waits until `event` has happened; false after timeoutMs.
    bool waitForEvent(LineEvent event, int timeoutMs) const;
    // Makes the generator stop reading, or hang up, now rather than at a time set in Options.
    void stopReadingNow();
    void hangUpNow();

  private:
    void serve();
    // Logs received bytes and hands out the commands they complete.
    std::vector<Command> record(Decoder& decoder, const std::uint8_t* bytes, std::size_t size,
                                double seconds);
    void report(LineEvent event, double seconds);
    void hangUp();
    void removeOwnLink();

    Options options;
    int master = -1;
    int keepSlave = -1;  // our own descriptor on the device keeps it from hanging up between opens
    std::string slavePath;
    std::string linkPath;
    std::string linkTarget;  // the device linkPath was made to point at
    std::string lastError;
    std::atomic<bool> stopping{false};
    std::atomic<bool> stopReadingAsked{false};
    std::atomic<bool> hangUpAsked{false};
    std::thread worker;
    mutable std::mutex lock;
    mutable std::condition_variable grew;
    Bytes log;
    bool stoppedReading = false;
    bool hungUp = false;
    std::function<void(const Command&, double)> commandCallback;
    std::function<void(LineEvent, double)> eventCallback;
};

}  // namespace sim
