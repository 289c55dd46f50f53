#include "control/ControlServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "control/ControlClient.h"

ControlServer::~ControlServer() {
    stop();
}

bool ControlServer::open(const std::string& path, std::string* error) {
    return socket.open(path, error);
}

bool ControlServer::start(Handler answer) {
    if (socket.fd() < 0 || thread.joinable()) return false;
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    handler = std::move(answer);
    try {
        thread = std::thread(&ControlServer::serve, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ControlServer::stop() {
    if (thread.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t wrote = write(wake[1], &byte, 1);
        thread.join();
    }
    for (int& end : wake) {
        if (end >= 0) close(end);
        end = -1;
    }
    socket.close();
}

void ControlServer::serve() {
    std::vector<ControlClient> clients;
    std::vector<pollfd> watched;
    for (;;) {
        watched.clear();
        watched.push_back({wake[0], POLLIN, 0});
        watched.push_back({socket.fd(), POLLIN, 0});
        for (const ControlClient& client : clients) {
            // A closing client is only written to: its end of stream would wake us forever.
            short events = client.closing() ? 0 : POLLIN;
            if (client.wantsWrite()) events |= POLLOUT;
            watched.push_back({client.fd(), events, 0});
        }
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents != 0) return;
        std::vector<ControlClient> kept;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            ControlClient& client = clients[i];
            const short revents = watched[i + 2].revents;
            bool keep = true;
            if (revents & (POLLIN | POLLHUP | POLLERR) && !client.closing())
                keep = client.readLines(kMaxLineBytes, kMaxPendingBytes, handler);
            if (keep) keep = client.flush();
            if (keep) kept.push_back(std::move(client));
        }
        clients = std::move(kept);
        if (watched[1].revents & POLLIN) {
            const int fd = accept4(socket.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            // Past the bound a newcomer is closed at once; the clients served keep their share.
            if (fd >= 0 && clients.size() >= kMaxClients)
                close(fd);
            else if (fd >= 0)
                clients.emplace_back(fd);
        }
    }
}
