#include "control/ControlSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kBacklog = 8;

bool fillAddress(const std::string& path, sockaddr_un* address, std::string* error) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path) {
        *error = "the control socket's path '" + path + "' is empty or too long";
        return false;
    }
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A socket whose listener is gone refuses a connection; a live one accepts it.
bool staleSocket(const sockaddr_un& address) {
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool refused =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

// Clears the way for the socket: nothing at the path, or a stale socket removed.
bool clearPath(const std::string& path, const sockaddr_un& address, std::string* error) {
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0) {
        if (errno == ENOENT) return true;
        *error = "cannot use '" + path + "' for the control socket: " + std::strerror(errno);
        return false;
    }
    if (!S_ISSOCK(found.st_mode)) {
        *error = "'" + path + "' exists and is not a socket; the control socket needs a free path";
        return false;
    }
    if (!staleSocket(address)) {
        *error = "'" + path + "' is a socket in use; is another run controlled there?";
        return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = "cannot remove the stale socket '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

ControlSocket::~ControlSocket() {
    close();
}

bool ControlSocket::open(const std::string& path, std::string* error) {
    close();
    sockaddr_un address;
    if (!fillAddress(path, &address, error) || !clearPath(path, address, error)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = std::string("cannot make the control socket: ") + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const char* what) {
        *error = std::string(what) + " '" + path + "': " + std::strerror(errno);
        ::close(fd);
        return false;
    };
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail("cannot bind the control socket");
    // No client can connect before listen, so the mode is in place before anyone can use it.
    struct stat bound {};
    if (chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || lstat(path.c_str(), &bound) != 0) {
        unlink(path.c_str());
        return fail("cannot restrict the control socket");
    }
    if (listen(fd, kBacklog) != 0) {
        unlink(path.c_str());
        return fail("cannot listen on the control socket");
    }
    listening = fd;
    boundPath = path;
    boundDevice = bound.st_dev;
    boundInode = bound.st_ino;
    return true;
}

void ControlSocket::close() {
    if (listening < 0) return;
    ::close(listening);
    listening = -1;
    // Another run may have replaced a file it judged stale; that one is not ours to remove.
    struct stat found {};
    if (lstat(boundPath.c_str(), &found) == 0 && found.st_dev == boundDevice &&
        found.st_ino == boundInode)
        unlink(boundPath.c_str());
    boundPath.clear();
}
