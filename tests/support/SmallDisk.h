#pragma once
#include <cstddef>
#include <string>

// A tiny tmpfs mounted on a fresh folder, for writes that must meet a full disk. Mounting needs
// root (CAP_SYS_ADMIN); without it `mounted()` is false and `why()` says what failed, so the test
// can skip with that reason. Unmounted and removed when it goes.
class SmallDisk {
  public:
    explicit SmallDisk(std::size_t bytes = 64 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return isMounted; }
    const std::string& why() const { return reason; }
    const std::string& folder() const { return path; }
    // Takes every block that is still free with a file of its own.
    void fill() const;

  private:
    std::string path;
    std::string reason;
    bool isMounted = false;
};
