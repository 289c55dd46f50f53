#include "control/ControlClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

ControlClient::~ControlClient() {
    if (socket >= 0) close(socket);
}

ControlClient::ControlClient(ControlClient&& other) noexcept
    : socket(other.socket),
      received(std::move(other.received)),
      pending(std::move(other.pending)),
      finished(other.finished) {
    other.socket = -1;
}

bool ControlClient::receive(bool* ended) {
    // One chunk per wake-up, so a client that floods the socket shares the thread fairly.
    char chunk[kReadChunk];
    const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
    if (got > 0) {
        received.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    if (got == 0) {
        *ended = true;
        return true;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

bool ControlClient::queue(const std::string& line, std::size_t maxPending) {
    if (pending.size() + line.size() + 1 > maxPending) return false;
    pending += line;
    pending += '\n';
    return true;
}

bool ControlClient::flush() {
    while (!pending.empty()) {
        const ssize_t sent = send(socket, pending.data(), pending.size(), MSG_NOSIGNAL);
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        pending.erase(0, static_cast<std::size_t>(sent));
    }
    return !finished;
}
