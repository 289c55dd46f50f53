#include "SimGenerator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollSlice = std::chrono::milliseconds(50);  // how quickly the worker notices stop()
// One byte on the generator's line: 10 bits at 19200 baud, rounded up.
constexpr auto kLineByte = std::chrono::nanoseconds((1000000000LL * 10 + 19199) / 19200);
constexpr double kLongestWaitSeconds = 1e6;  // keeps a time point far from overflow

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

// The moment `seconds` after `start`; never for a negative value.
Clock::time_point after(Clock::time_point start, double seconds) {
    if (seconds < 0) return Clock::time_point::max();
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(std::min(seconds, kLongestWaitSeconds)));
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether `fd` has bytes to read, waiting until `until` at most.
bool readable(int fd, Clock::time_point until) {
    auto left = std::max(Clock::duration::zero(), until - Clock::now());
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{static_cast<time_t>(nanos / 1000000000),
                     static_cast<long>(nanos % 1000000000)};
    pollfd waiter{fd, POLLIN, 0};
    return ::ppoll(&waiter, 1, &timeout, nullptr) > 0 && (waiter.revents & POLLIN) != 0;
}

// Identification replies waiting for their time: all at once, or byte by byte.
class ReplyQueue {
  public:
    void schedule(const Bytes& reply, Clock::time_point start, int gapMs) {
        if (gapMs <= 0) {
            due.emplace_back(start, reply);
            return;
        }
        for (std::size_t i = 0; i < reply.size(); ++i)
            due.emplace_back(start + std::chrono::milliseconds(gapMs) * static_cast<long long>(i),
                             Bytes{reply[i]});
    }
    Clock::time_point nextDue() const {
        return due.empty() ? Clock::time_point::max() : due.front().first;
    }
    void sendDue(int fd, Clock::time_point now) {
        while (!due.empty() && due.front().first <= now) {
            writeAll(fd, due.front().second);
            due.pop_front();
        }
    }

  private:
    std::deque<std::pair<Clock::time_point, Bytes>> due;
};

// The receiving end of a line: unpaced it takes whatever is there; paced it takes one byte per
// byte time from when it saw the first of them, and catches up when it was woken late while
// bytes were waiting.
class LinePacer {
  public:
    explicit LinePacer(bool paced) : paced(paced) {}
    // When the next byte may be taken.
    Clock::time_point nextByteAt() const { return paced ? next : Clock::time_point::min(); }
    std::size_t allowance(Clock::time_point now, std::size_t most) const {
        if (!paced) return most;
        if (!busy) return 1;
        auto late = std::max(Clock::duration::zero(), now - next);
        return std::min<std::size_t>(most, 1 + static_cast<std::size_t>(late / kLineByte));
    }
    void took(std::size_t count, Clock::time_point now) {
        if (busy) {
            next += std::chrono::duration_cast<Clock::duration>(kLineByte) *
                    static_cast<Clock::rep>(count);
        } else {
            next = now + kLineByte;
        }
        busy = true;
    }
    // Nothing was waiting: the next byte to come starts its own slot.
    void idle() { busy = false; }

  private:
    bool paced;
    bool busy = false;
    Clock::time_point next{};
};

// What the line's driver holds for the generator: the bytes the program wrote that the line has
// not carried yet. The pseudo-terminal is read in packet mode, so that the program's flush of
// its output (tcflush) shows here as it would drop a real driver's queue. A flush keeps the rest
// of the command the line is carrying: the program sends that rest again after a drop cut it,
// from the driver's count of what it dropped, which a pseudo-terminal does not give.
class DriverQueue {
  public:
    bool empty() const { return waiting.empty(); }
    bool full() const { return waiting.size() >= kDriverQueueBytes; }
    std::size_t size() const { return waiting.size(); }
    // Reads what the program wrote, without waiting.
    void take(int master, const Decoder& decoder) {
        std::uint8_t packet[1 + 512];
        while (!full()) {
            const std::size_t room = std::min(sizeof packet, 1 + kDriverQueueBytes - size());
            const ssize_t n = ::read(master, packet, room);
            if (n <= 0) {
                // Our own slave descriptor prevents hang-ups, so this is transient.
                if (n < 0 && errno != EAGAIN && errno != EINTR)
                    std::this_thread::sleep_for(kPollSlice);
                return;
            }
            if (packet[0] == TIOCPKT_DATA)
                waiting.insert(waiting.end(), packet + 1, packet + n);
            else if ((packet[0] & TIOCPKT_FLUSHWRITE) != 0)
                drop(decoder.missing());
        }
    }
    // Keeps the rest of the command begun; drops the rest up to the reset frame that follows
    // every drop. The flush is reported on the next read, so that frame and what follows it may
    // already be here, and they were written after the flush.
    void drop(std::size_t rest) {
        const std::size_t keep = std::min(waiting.size(), rest);
        const std::size_t written = firstResetFrame(waiting, keep);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(keep),
                      waiting.begin() + static_cast<std::ptrdiff_t>(written));
    }
    Bytes pop(std::size_t count) {
        const auto end = waiting.begin() + static_cast<std::ptrdiff_t>(std::min(count, size()));
        Bytes front(waiting.begin(), end);
        waiting.erase(waiting.begin(), end);
        return front;
    }

  private:
    // A serial driver's output buffer.
    static constexpr std::size_t kDriverQueueBytes = 4096;
    Bytes waiting;
};

}  // namespace

Generator::Generator(Options options) : options(std::move(options)) {}

Generator::~Generator() {
    stop();
}

bool Generator::start() {
    if (master >= 0) return true;
    if (worker.joinable()) worker.join();  // a thread that ended with a hang-up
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
    int packetMode = 1;
    if (::ioctl(fd, TIOCPKT, &packetMode) != 0) {
        lastError = systemError("packet mode");
        ::close(slave);
        ::close(fd);
        return false;
    }
    master = fd;
    keepSlave = slave;
    slavePath = name;
    stopping = false;
    // A fault asked of the previous line is not the new line's.
    hangUpAsked = false;
    stopReadingAsked = false;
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
    removeOwnLink();
}

// A link another simulator has since put at the same path is theirs.
void Generator::removeOwnLink() {
    if (linkPath.empty()) return;
    char target[4096];
    const ssize_t length = ::readlink(linkPath.c_str(), target, sizeof target - 1);
    if (length > 0 && std::string(target, static_cast<std::size_t>(length)) == linkTarget)
        ::unlink(linkPath.c_str());
    linkPath.clear();
    linkTarget.clear();
}

std::string Generator::path() const {
    return slavePath;
}

Generator::LinkResult Generator::link(const std::string& newLinkPath, bool replaceLink) {
    if (slavePath.empty()) {
        lastError = "link: the pseudo-terminal is not open";
        return LinkResult::failed;
    }
    // Our own link, from before a hang-up and a new start, is ours to replace.
    if (newLinkPath == linkPath) removeOwnLink();
    struct stat existing {};
    if (replaceLink && ::lstat(newLinkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            lastError = "--link " + newLinkPath +
                        ": the path exists and is not a link; --force replaces only a link";
            return LinkResult::taken;
        }
        ::unlink(newLinkPath.c_str());
    }
    // symlink() never replaces a path, so two simulators cannot both take one.
    if (::symlink(slavePath.c_str(), newLinkPath.c_str()) != 0) {
        if (errno == EEXIST) {
            lastError = "--link " + newLinkPath +
                        ": the path exists (another simulator's link?); give a free path, or "
                        "--force to replace a link";
            return LinkResult::taken;
        }
        lastError = systemError("symlink " + newLinkPath);
        return LinkResult::failed;
    }
    removeOwnLink();
    linkPath = newLinkPath;
    linkTarget = slavePath;
    return LinkResult::made;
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

std::size_t Generator::receivedCount() const {
    std::lock_guard<std::mutex> guard(lock);
    return log.size();
}

void Generator::onLineEvent(std::function<void(LineEvent, double seconds)> callback) {
    std::lock_guard<std::mutex> guard(lock);
    eventCallback = std::move(callback);
}

bool Generator::waitForEvent(LineEvent event, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(lock);
    return grew.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                         [&] { return event == LineEvent::hungUp ? hungUp : stoppedReading; });
}

void Generator::stopReadingNow() {
    stopReadingAsked = true;
}

void Generator::hangUpNow() {
    hangUpAsked = true;
}

void Generator::serve() {
    const Clock::time_point started = Clock::now();
    const Clock::time_point stopReadingAt = after(started, options.stopReadingAfter);
    const Clock::time_point hangupAt = after(started, options.hangupAfter);
    Decoder decoder(options.model);
    ReplyQueue replies;
    LinePacer pacer(options.paced);
    DriverQueue queue;
    bool reading = true;
    // The line carries what is due of the driver's queue to the generator.
    const auto carry = [&] {
        const Clock::time_point now = Clock::now();
        if (now < pacer.nextByteAt()) return;
        if (queue.empty()) {
            pacer.idle();
            return;
        }
        const Bytes carried = queue.pop(pacer.allowance(now, queue.size()));
        pacer.took(carried.size(), now);
        for (const Command& cmd :
             record(decoder, carried.data(), carried.size(), secondsSince(started))) {
            if (cmd.kind == Command::Kind::identify && !options.silent)
                replies.schedule(
                    options.reply.empty() ? identificationReply(options.model) : options.reply,
                    Clock::now() + std::chrono::milliseconds(options.replyDelayMs),
                    options.replyGapMs);
        }
        replies.sendDue(master, Clock::now());
    };
    while (!stopping) {
        Clock::time_point now = Clock::now();
        if (now >= hangupAt || hangUpAsked) {
            hangUp();
            report(LineEvent::hungUp, secondsSince(started));
            return;
        }
        if (reading && (now >= stopReadingAt || stopReadingAsked)) {
            reading = false;
            // Stopping the line's output, as a held handshake would, makes the program's writes
            // block at once instead of after the pseudo-terminal's 16 KB buffer fills.
            ::tcflow(keepSlave, TCOOFF);
            report(LineEvent::stoppedReading, secondsSince(started));
        }
        replies.sendDue(master, now);
        if (reading) {
            queue.take(master, decoder);
            carry();
        }
        Clock::time_point wake = std::min({now + kPollSlice, hangupAt, replies.nextDue(),
                                           reading ? stopReadingAt : Clock::time_point::max()});
        if (reading && !queue.empty()) wake = std::min(wake, pacer.nextByteAt());
        if (reading && !queue.full())
            readable(master, wake);  // a byte, a flush, or the time to carry the next one
        else
            std::this_thread::sleep_until(wake);
    }
}

std::vector<Command> Generator::record(Decoder& decoder, const std::uint8_t* bytes,
                                       std::size_t size, double seconds) {
    std::function<void(const Command&, double)> callback;
    {
        std::lock_guard<std::mutex> guard(lock);
        log.insert(log.end(), bytes, bytes + size);
        callback = commandCallback;
    }
    grew.notify_all();
    std::vector<Command> commands = decoder.feed(bytes, size);
    if (callback)
        for (const Command& cmd : commands) callback(cmd, seconds);
    return commands;
}

void Generator::report(LineEvent event, double seconds) {
    std::function<void(LineEvent, double)> callback;
    {
        std::lock_guard<std::mutex> guard(lock);
        (event == LineEvent::hungUp ? hungUp : stoppedReading) = true;
        callback = eventCallback;
    }
    grew.notify_all();
    if (callback) callback(event, seconds);
}

// Closing both our descriptors hangs the line up: the program's descriptor now fails with EIO.
void Generator::hangUp() {
    ::close(keepSlave);
    ::close(master);
    keepSlave = -1;
    master = -1;
}

}  // namespace sim
