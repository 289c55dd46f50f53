#pragma once
#include <functional>
#include <string>
#include <thread>

#include "control/ControlSocket.h"

// Serves a control socket on a thread of its own: each line a client sends is one command, and
// the handler's answer goes back as one line. One poll() watches the listener, every client and
// a wake pipe; reads and writes never block, a line is at most kMaxLineBytes long and a client
// that does not read its answers is dropped, so no client can stall the server, and the server
// never blocks whoever calls the handler's controls.
class ControlServer {
  public:
    // Answers one command line (without its newline) with one line (without its newline). Runs
    // on the server's thread.
    using Handler = std::function<std::string(const std::string&)>;
    static constexpr std::size_t kMaxLineBytes = 4096;
    // The answers a client may leave unread before it is dropped.
    static constexpr std::size_t kMaxPendingBytes = 64 * 1024;
    static constexpr std::size_t kMaxClients = 32;

    ControlServer() = default;
    ~ControlServer();  // stops, and removes the socket file
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // Makes the socket at `path`; false with the reason in *error. Nothing is served yet.
    bool open(const std::string& path, std::string* error);
    // Serves until stop(); false when the thread cannot start.
    bool start(Handler handler);
    // Ends the thread promptly, drops the clients and removes the socket file.
    void stop();

  private:
    void serve();

    ControlSocket socket;
    Handler handler;
    int wake[2] = {-1, -1};
    std::thread thread;
};
