#include "serial/DevIO.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "serial/LineSpeed.h"
#include "serial/SerialPort.h"

namespace {

constexpr unsigned kLineBaud = static_cast<unsigned>(line::kBaud);

const serial::Clock::duration kByteTime = std::chrono::nanoseconds(line::kByteNs);
const serial::Clock::duration kWriteAhead = std::chrono::nanoseconds(line::kWriteAheadNs);
// Enough to cover what the driver may hold: the write-ahead, and a command more.
constexpr std::size_t kRecentBytes = line::kWriteAheadBytes + 16;

bool isComName(const char* name) {
    return std::strncmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '9' && name[4] == '\0';
}

}  // namespace

DevIO::DevIO() : recent(kRecentBytes) {}

DevIO::~DevIO() {
    close();
}

void DevIO::setPort(const char* inPort) {
    if (inPort == nullptr) inPort = "";
    std::strncpy(port, inPort, sizeof port - 1);
    port[sizeof port - 1] = '\0';
}

void DevIO::openPort() {
    close();  // a second descriptor would leak and, holding the lock, block this very open
    if (port[0] == '\0') return;
    std::unique_ptr<termios> found(new termios{});
    int fd = serial::openRaw(devicePath(port).c_str(), kLineBaud, found.get());
    if (fd < 0) {
        error = static_cast<unsigned>(-fd);
        fail(Failure::openFailed, -fd);
        return;
    }
    hCom = fd;
    savedLine = std::move(found);
    lineFreeAt = SteadyClock::now();
    recent.clear();
    error = 0;
    lastFailure = Failure::none;
    open = true;
}

int DevIO::writeDevice(u8* buf, int bufLen) {
    if (!open || buf == nullptr || bufLen <= 0) return 0;
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(kStallMs);
    // Ahead of the line, so that a late wake-up leaves no gap on it: the line carries the
    // commands back to back, as the schedule counts them.
    int failure = serial::waitLineFree(hCom, lineFreeAt - kWriteAhead, deadline,
                                       static_cast<int>(line::kWriteAheadBytes));
    std::size_t sent = 0;
    if (failure == 0)
        failure = serial::writeAll(hCom, buf, static_cast<std::size_t>(bufLen), deadline, &sent);
    if (failure != 0) {
        fail(failure == ETIMEDOUT ? Failure::writeStalled : Failure::writeFailed, failure);
        close();
        return failure;
    }
    lineFreeAt = std::max(lineFreeAt, SteadyClock::now()) + kByteTime * bufLen;
    recent.add(buf, static_cast<std::size_t>(bufLen));
    return 0;
}

void DevIO::discardQueued() {
    if (!open) return;
    const int dropped = serial::discardOutput(hCom, lineFreeAt > SteadyClock::now());
    std::vector<u8> rest = recent.restOfCut(static_cast<std::size_t>(std::max(dropped, 0)));
    recent.clear();
    lineFreeAt = std::min(lineFreeAt, SteadyClock::now());
    if (!rest.empty()) writeDevice(rest.data(), static_cast<int>(rest.size()));
}

std::int64_t DevIO::lineBusyForNs() const {
    const auto left = lineFreeAt - SteadyClock::now();
    return std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
}

int DevIO::readDevice(u8* rsp, int len, unsigned delay) {
    readInterrupted = false;
    if (!open || rsp == nullptr || len <= 0) return 0;
    return static_cast<int>(serial::readTimed(hCom, rsp, static_cast<std::size_t>(len), delay,
                                              delay, interruptFd, &readInterrupted));
}

void DevIO::close() {
    if (!open) return;
    const bool healthy = !lostInUse();
    // Settings changed under bytes still going out would garble the last command.
    if (healthy)
        serial::waitLineFree(hCom, lineFreeAt,
                             SteadyClock::now() + std::chrono::milliseconds(kStallMs));
    serial::closeRaw(hCom, savedLine.get(), !healthy);
    savedLine.reset();
    hCom = -1;
    open = false;
}

void DevIO::fail(Failure kind, int code, const std::string& detail) {
    lastFailure = kind;
    failureCode = code;
    failureInfo = detail;
    failurePath = devicePath(port);
}

std::string DevIO::failureText() const {
    const std::string head = failurePath + ": ";
    switch (lastFailure) {
        case Failure::none:
            return "";
        case Failure::openFailed:
            return head + errorText(static_cast<unsigned>(failureCode));
        case Failure::noAnswer:
            return head + "no answer" + failureInfo;
        case Failure::wrongReply:
            return head + "wrong reply \"" + failureInfo + "\"";
        case Failure::writeFailed:
            return head + "write failed: " + errorText(static_cast<unsigned>(failureCode));
        case Failure::writeStalled:
            return head + "write stalled: the line took no data for " + std::to_string(kStallMs) +
                   " ms";
        case Failure::hungUp:
            return head + "the line hung up (the generator was disconnected)";
        case Failure::interrupted:
            return head + "the identification was interrupted";
    }
    return head + "unknown failure";
}

bool DevIO::lostInUse() const {
    return lastFailure == Failure::writeFailed || lastFailure == Failure::writeStalled ||
           lastFailure == Failure::hungUp;
}

bool DevIO::lineAlive() {
    if (!open) return true;
    pollfd line{hCom, 0, 0};
    if (poll(&line, 1, 0) <= 0 || (line.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return true;
    fail(Failure::hungUp, EIO);
    close();
    return false;
}

void DevIO::traceLine(const char* text) {
    if (trace == nullptr) return;
    std::fprintf(trace, "%s\n", text);
    std::fflush(trace);
}

std::string DevIO::devicePath(const char* portName) {
    if (portName == nullptr) return "";
    if (isComName(portName)) return std::string("/dev/ttyS") + char(portName[3] - 1);
    // A path is the path; a bare name is a device under /dev/, unless a file of that name is in
    // the current folder (a simulator's link made there).
    const std::string name = portName;
    if (name.find('/') != std::string::npos || (!name.empty() && access(portName, F_OK) == 0))
        return name;
    return "/dev/" + name;
}

std::string DevIO::errorText(unsigned code) {
    return std::system_category().message(static_cast<int>(code));
}
