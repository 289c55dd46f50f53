#include "LineSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool waitFor(int fd, short events, Clock::time_point until) {
    pollfd watched{fd, events, 0};
    for (;;) {
        const int ready = poll(&watched, 1, msLeft(until));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

LineSocket::~LineSocket() {
    if (socket >= 0) close(socket);
}

bool LineSocket::connectTo(const std::string& path, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket >= 0 &&
        connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (error) *error = std::strerror(errno);
    if (socket >= 0) close(socket);
    socket = -1;
    return false;
}

bool LineSocket::send(const std::string& text, int boundMs) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(boundMs);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t wrote = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(socket, POLLOUT, until)) return false;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<std::string> LineSocket::readLine(int boundMs) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        const std::size_t end = received.find('\n');
        if (end != std::string::npos) {
            std::string line = received.substr(0, end);
            received.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        if (got > 0) {
            received.append(chunk, static_cast<std::size_t>(got));
        } else if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(socket, POLLIN, until)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
}

bool LineSocket::closedByServer(int boundMs) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        char chunk[4096];
        const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
        if (got < 0 && !waitFor(socket, POLLIN, until)) return false;
    }
}

std::optional<std::string> LineSocket::ask(const std::string& command, int boundMs) {
    if (!send(command + "\n", boundMs)) return std::nullopt;
    return readLine(boundMs);
}

bool socketAccepts(const std::string& path) {
    LineSocket probe;
    return probe.connectTo(path);
}

int listenAt(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, 1) == 0)
        return fd;
    close(fd);
    return -1;
}
