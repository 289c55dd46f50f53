#include "serial/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace serial {

namespace {

// How long to sleep at most between two looks at a driver's output queue: half a byte's time,
// so that a queue that empties just after the first look costs the schedule little.
constexpr auto kDrainLook = std::chrono::microseconds(250);

speed_t speedOf(unsigned baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

int openRetrying(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int lockExclusive(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return 0;
    // Someone holds the port: say "busy", as the tty layer itself does for non-root openers.
    return errno == EWOULDBLOCK ? EBUSY : errno;
}

// Everything off that could change, add or swallow a byte: 0x0A stays 0x0A, 0x11/0x13 are data.
void makeRaw(termios* line, speed_t speed) {
    line->c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF | IXANY | INPCK | IMAXBEL);
    line->c_oflag &= ~static_cast<tcflag_t>(OPOST);
    line->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    line->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    line->c_cflag |= CS8 | CREAD | CLOCAL;
    line->c_cc[VMIN] = 0;
    line->c_cc[VTIME] = 0;
    cfsetispeed(line, speed);
    cfsetospeed(line, speed);
}

int setLine(int fd, const termios& line) {
    int result;
    do {
        result = ::tcsetattr(fd, TCSANOW, &line);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

int applyRaw(int fd, speed_t speed, termios* saved) {
    termios line{};
    if (::tcgetattr(fd, &line) != 0) return errno;
    if (saved != nullptr) *saved = line;
    makeRaw(&line, speed);
    return setLine(fd, line);
}

// A pseudo-terminal has no modem lines and refuses this; that must not fail the open.
void dropDtrAndRts(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
}

// Error of a port that exists but is no terminal, or 0 for a terminal.
int notATerminal(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
    return ::isatty(fd) ? 0 : ENOTTY;
}

// Rounded up, so that a wait for a deadline never wakes just before it and spins.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

int outputQueued(int fd) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return 0;  // no count: nothing to wait for
    return queued;
}

template <typename Call>
void retryInterrupted(Call call) {
    while (call() != 0 && errno == EINTR) {
    }
}

// Waits for `events`; true when ready, false on time-out or error.
bool waitFor(int fd, short events, int timeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd waiter{fd, events, 0};
        int ready = ::poll(&waiter, 1, millisLeft(deadline));
        if (ready > 0) return (waiter.revents & events) != 0;
        if (ready == 0 || errno != EINTR) return false;
    }
}

enum class Ready { line, interrupted, none };

// Waits for input on `fd` or on `interruptFd` (-1 for none), whichever comes first; the
// interrupt wins when both are ready.
Ready waitForInput(int fd, int interruptFd, int timeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd waiters[2] = {{fd, POLLIN, 0}, {interruptFd, POLLIN, 0}};
        const int ready = ::poll(waiters, interruptFd >= 0 ? 2 : 1, millisLeft(deadline));
        if (ready > 0) {
            if (interruptFd >= 0 && (waiters[1].revents & POLLIN) != 0) return Ready::interrupted;
            return (waiters[0].revents & POLLIN) != 0 ? Ready::line : Ready::none;
        }
        if (ready == 0 || errno != EINTR) return Ready::none;
    }
}

}  // namespace

int openRaw(const char* path, unsigned baud, termios* saved) {
    speed_t speed = speedOf(baud);
    if (speed == B0) return -EINVAL;
    int fd = openRetrying(path);
    if (fd < 0) return -errno;
    int failure = notATerminal(fd);
    if (failure == 0) failure = lockExclusive(fd);
    if (failure != 0) {
        // Plain close: the exclusive mode, if set, is the holder's and must stay.
        ::close(fd);
        return -failure;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) failure = errno;
    if (failure == 0) failure = applyRaw(fd, speed, saved);
    if (failure != 0) {
        closeRaw(fd, nullptr, true);
        return -failure;
    }
    dropDtrAndRts(fd);
    // A serial driver starts every open with an empty input queue; a line held open elsewhere
    // (a simulator's pseudo-terminal) would otherwise hand us a reply meant for an earlier open.
    ::tcflush(fd, TCIFLUSH);
    return fd;
}

void closeRaw(int fd, const termios* restore, bool discardOutput) {
    if (fd < 0) return;
    // A serial driver's close waits for queued output (up to 30 s); a stalled line must not.
    if (discardOutput) ::tcflush(fd, TCOFLUSH);
    if (restore != nullptr) setLine(fd, *restore);  // fails harmlessly on a hung-up line
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);  // also releases the flock
}

int waitLineFree(int fd, Clock::time_point freeAt, Clock::time_point deadline, int queuedAllowed) {
    Clock::time_point now = Clock::now();
    if (now < freeAt) {
        std::this_thread::sleep_until(std::min(freeAt, deadline));
        now = Clock::now();
    }
    // The time-based wait covers a line at its nominal speed; a real driver may still hold
    // bytes (a slower line, a USB adapter's own buffering): wait for it, in slices.
    for (int queued = outputQueued(fd); queued > queuedAllowed; queued = outputQueued(fd)) {
        if (now >= deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::min<Clock::duration>(kDrainLook, deadline - now));
        now = Clock::now();
    }
    return 0;
}

int discardOutput(int fd, bool bytesAhead) {
    if (outputQueued(fd) == 0 && !bytesAhead) return 0;
    retryInterrupted([&] { return ::tcflow(fd, TCOOFF); });
    const int queued = outputQueued(fd);
    retryInterrupted([&] { return ::tcflush(fd, TCOFLUSH); });
    retryInterrupted([&] { return ::tcflow(fd, TCOON); });
    return queued;
}

int writeAll(int fd, const std::uint8_t* data, std::size_t size, Clock::time_point deadline,
             std::size_t* sent) {
    std::size_t taken = 0;
    int failure = 0;
    while (taken < size && failure == 0) {
        ssize_t n = ::write(fd, data + taken, size - taken);
        if (n > 0) {
            taken += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, millisLeft(deadline))) {
                // Ready but not for writing means the line went away; otherwise it stalled.
                failure = Clock::now() >= deadline ? ETIMEDOUT : EIO;
            }
        } else {
            failure = n < 0 ? errno : EIO;  // a write of 0 bytes to a tty: treat as lost
        }
    }
    if (sent != nullptr) *sent = taken;
    return failure;
}

std::size_t readTimed(int fd, std::uint8_t* data, std::size_t size, unsigned totalMs,
                      unsigned gapMs, int interruptFd, bool* interrupted) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    Clock::time_point gapDeadline = deadline;
    std::size_t got = 0;
    bool cut = false;
    while (got < size) {
        const Ready ready =
            waitForInput(fd, interruptFd, millisLeft(std::min(deadline, gapDeadline)));
        cut = ready == Ready::interrupted;
        if (ready != Ready::line) break;
        ssize_t n = ::read(fd, data + got, size - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            gapDeadline = Clock::now() + std::chrono::milliseconds(gapMs);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        } else {
            break;  // hang-up or error
        }
    }
    if (interrupted != nullptr) *interrupted = cut;
    return got;
}

}  // namespace serial
