#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "SimProtocol.h"

// A simulated generator on a pseudo-terminal, run on its own thread. It answers the
// identification request, records every byte it receives, and survives the program closing and
// reopening the port any number of times without losing a byte.
namespace sim {

struct Options {
    Model model;
    bool silent = false;  // never answer the identification
    Bytes reply;          // when not empty, answer with these bytes instead
};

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
    // Also makes a symlink at linkPath to the device; false on failure.
    bool link(const std::string& linkPath);
    std::string error() const;

    // Every byte received since start or the last clearReceived.
    Bytes received() const;
    void clearReceived();
    // Waits until at least `count` bytes were received; false after timeoutMs.
    bool waitForBytes(std::size_t count, int timeoutMs) const;
    // Called on the generator's thread for each decoded command, with seconds since start.
    void onCommand(std::function<void(const Command&, double seconds)> callback);

private:
    void serve();

    Options options;
    int master = -1;
    int keepSlave = -1;  // our own descriptor on the device keeps it from hanging up between opens
    std::string slavePath;
    std::string linkPath;
    std::string lastError;
    std::atomic<bool> stopping{false};
    std::thread worker;
    mutable std::mutex lock;
    mutable std::condition_variable grew;
    Bytes log;
    std::function<void(const Command&, double)> commandCallback;
};

}  // namespace sim
