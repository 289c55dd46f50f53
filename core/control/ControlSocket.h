#pragma once
#include <string>

// The listening end of a control socket at a path of the file system, readable and writable by
// its owner alone. A socket left by a run that died (nobody accepts on it) is replaced; anything
// else at the path, a live socket included, is refused so that two runs never share one.
class ControlSocket {
  public:
    ControlSocket() = default;
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Binds and listens; false with the reason in *error.
    bool open(const std::string& path, std::string* error);
    // Closes and removes the socket file, when it is still the one bound here.
    void close();
    int fd() const { return listening; }
    const std::string& path() const { return boundPath; }

  private:
    int listening = -1;
    std::string boundPath;
    unsigned long boundDevice = 0;
    unsigned long boundInode = 0;
};
