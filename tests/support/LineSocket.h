#pragma once
#include <optional>
#include <string>

// A client of a Unix stream socket for the tests of the control socket: sends text, reads
// answers a line at a time, each read bounded.
class LineSocket {
  public:
    LineSocket() = default;
    ~LineSocket();
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // Connects to the socket at `path`; false with errno's reason in *error.
    bool connectTo(const std::string& path, std::string* error = nullptr);
    // Sends all of `text` unless the server closes or `boundMs` passes; false then.
    bool send(const std::string& text, int boundMs = 5000);
    // The next line without its newline; none when the stream ends or `boundMs` passes first.
    std::optional<std::string> readLine(int boundMs = 5000);
    // True once the server closed this connection (end of stream or reset) within `boundMs`;
    // what arrives before the end is dropped.
    bool closedByServer(int boundMs = 5000);
    // Sends a command and reads its answer.
    std::optional<std::string> ask(const std::string& command, int boundMs = 5000);
    int fd() const { return socket; }

  private:
    int socket = -1;
    std::string received;
};

// Whether a socket at `path` accepts a connection now.
bool socketAccepts(const std::string& path);
// A socket listening at `path`; its descriptor, or -1. Closed, it leaves the file a run that
// died would leave.
int listenAt(const std::string& path);
