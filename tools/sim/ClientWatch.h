#pragma once
#include <string>

// Watches who has the simulated generator's device open, through the kernel's open and close
// notices on it (inotify), for zelt-sim --exit-when-closed. The simulator's own descriptor,
// opened before the watch, is not counted.
namespace sim {

class ClientWatch {
  public:
    explicit ClientWatch(const std::string& devicePath);
    ~ClientWatch();
    ClientWatch(const ClientWatch&) = delete;
    ClientWatch& operator=(const ClientWatch&) = delete;

    // False with error() set when the device cannot be watched.
    bool ok() const { return fd >= 0; }
    std::string error() const { return failure; }
    // Readable when notices are waiting; poll it, then call take().
    int pollFd() const { return fd; }
    // Counts the notices waiting; never blocks.
    void take();
    // A client opened the device and every client has closed it again.
    bool allClosedAfterUse() const { return opened && openCount <= 0; }

  private:
    int fd = -1;
    std::string failure;
    bool opened = false;
    int openCount = 0;
};

}  // namespace sim
