#include "SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

SmallDisk::SmallDisk(std::size_t bytes) {
    char pattern[] = "/tmp/zelt-small-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        reason = std::string("cannot make a folder: ") + std::strerror(errno);
        return;
    }
    path = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (geteuid() != 0) {
        reason = "mounting a tmpfs needs root";
    } else if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    } else {
        isMounted = true;
    }
}

SmallDisk::~SmallDisk() {
    if (isMounted) umount2(path.c_str(), MNT_DETACH);
    if (!path.empty()) rmdir(path.c_str());
}

void SmallDisk::fill() const {
    const int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(512, '\0');
    for (;;) {
        const ssize_t wrote = write(fd, block.data(), block.size());
        if (wrote > 0) continue;
        if (wrote < 0 && errno == EINTR) continue;
        break;
    }
    close(fd);
}
