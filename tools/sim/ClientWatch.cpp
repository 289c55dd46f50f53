/*
 * Turns the kernel's notices on one device path into a running count of opens less closes, which
 * take() updates by draining the descriptor the constructor made.
 */
#include "ClientWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

ClientWatch::ClientWatch(const std::string& devicePath) {
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, devicePath.c_str(), IN_OPEN | IN_CLOSE) >= 0) return;
    // The message is built before close(), which may overwrite errno.
    failure = "cannot watch " + devicePath + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    fd = -1;
}

ClientWatch::~ClientWatch() {
    if (fd >= 0) ::close(fd);
}

void ClientWatch::take() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // With the queue drained, the non-blocking read fails with EAGAIN and ends the loop.
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            if (notice->mask & IN_OPEN) {
                opened = true;
                ++openCount;
            }
            if (notice->mask & IN_CLOSE) --openCount;
            // Notices vary in length: a header, then len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
        }
    }
}

}  // namespace sim
