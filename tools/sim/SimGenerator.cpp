#include "SimGenerator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

constexpr int kPollSliceMs = 50;  // how quickly the worker notices stop()

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Raw on the device side: a pseudo-terminal starts cooked and would echo our reply back to us.
bool makeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&settings, B19200);
    cfsetospeed(&settings, B19200);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Writes all bytes to the non-blocking master; gives up only when it is closed or stuck.
void writeAll(int fd, const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd waiter{fd, POLLOUT, 0};
            int ready = ::poll(&waiter, 1, 1000);
            if (ready == 0 || (ready < 0 && errno != EINTR)) return;
        } else {
            return;
        }
    }
}

}  // namespace

Generator::Generator(Options options) : options(std::move(options)) {}

Generator::~Generator() {
    stop();
}

bool Generator::start() {
    if (master >= 0) return true;
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        lastError = systemError("posix_openpt");
        return false;
    }
    char name[256];
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        lastError = systemError("pseudo-terminal setup");
        ::close(fd);
        return false;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0 || !makeRaw(slave)) {
        lastError = systemError(std::string("open ") + name);
        if (slave >= 0) ::close(slave);
        ::close(fd);
        return false;
    }
    master = fd;
    keepSlave = slave;
    slavePath = name;
    stopping = false;
    worker = std::thread(&Generator::serve, this);
    return true;
}

void Generator::stop() {
    stopping = true;
    if (worker.joinable()) worker.join();
    if (keepSlave >= 0) ::close(keepSlave);
    if (master >= 0) ::close(master);
    keepSlave = -1;
    master = -1;
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    linkPath.clear();
}

std::string Generator::path() const {
    return slavePath;
}

bool Generator::link(const std::string& newLinkPath) {
    if (slavePath.empty()) {
        lastError = "link: the pseudo-terminal is not open";
        return false;
    }
    // A stale link from an earlier run is replaced; any other file is left alone.
    struct stat existing {};
    if (::lstat(newLinkPath.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
        ::unlink(newLinkPath.c_str());
    if (::symlink(slavePath.c_str(), newLinkPath.c_str()) != 0) {
        lastError = systemError("symlink " + newLinkPath);
        return false;
    }
    if (!linkPath.empty()) ::unlink(linkPath.c_str());
    linkPath = newLinkPath;
    return true;
}

std::string Generator::error() const {
    return lastError;
}

Bytes Generator::received() const {
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

void Generator::clearReceived() {
    std::lock_guard<std::mutex> guard(lock);
    log.clear();
}

bool Generator::waitForBytes(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(lock);
    return grew.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [&] { return log.size() >= count; });
}

void Generator::onCommand(std::function<void(const Command&, double seconds)> callback) {
    std::lock_guard<std::mutex> guard(lock);
    commandCallback = std::move(callback);
}

void Generator::serve() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    Decoder decoder(options.model);
    std::uint8_t buffer[512];
    while (!stopping) {
        pollfd waiter{master, POLLIN, 0};
        int ready = ::poll(&waiter, 1, kPollSliceMs);
        if (ready <= 0) continue;  // time-out or EINTR: look at `stopping` again
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            // Our own slave descriptor prevents hang-ups, so this is transient (EAGAIN, EINTR).
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollSliceMs));
            continue;
        }
        std::function<void(const Command&, double)> callback;
        {
            std::lock_guard<std::mutex> guard(lock);
            log.insert(log.end(), buffer, buffer + n);
            callback = commandCallback;
        }
        grew.notify_all();
        double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        for (const Command& cmd : decoder.feed(buffer, static_cast<std::size_t>(n))) {
            if (cmd.kind == Command::Kind::identify && !options.silent)
                writeAll(master, options.reply.empty() ? identificationReply(options.model)
                                                       : options.reply);
            if (callback) callback(cmd, seconds);
        }
    }
}

}  // namespace sim
