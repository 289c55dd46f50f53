#pragma once
#include <cstddef>
#include <string>

// One connection to the control socket, owned by the server's thread: what it has sent that
// is not yet a whole line, and the answers it has not yet taken.
class ControlClient {
  public:
    explicit ControlClient(int fd) : socket(fd) {}
    ~ControlClient();
    ControlClient(ControlClient&& other) noexcept;
    ControlClient& operator=(ControlClient&&) = delete;
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    int fd() const { return socket; }
    // Reads what is waiting and hands each whole line to `answer`, queueing its reply. Returns
    // false once the client is to be dropped at once.
    template <typename Answer>
    bool readLines(std::size_t maxLine, std::size_t maxPending, Answer&& answer);
    // Sends what it can of the queued answers; false once the client is gone or done.
    bool flush();
    bool wantsWrite() const { return !pending.empty(); }
    // Closing after its answers went out: it said goodbye or broke the rules.
    bool closing() const { return finished; }

  private:
    // Reads into `received`; false at the end of the stream or a fault.
    bool receive(bool* ended);
    bool queue(const std::string& line, std::size_t maxPending);

    int socket;
    std::string received;
    std::string pending;
    bool finished = false;
};

template <typename Answer>
bool ControlClient::readLines(std::size_t maxLine, std::size_t maxPending, Answer&& answer) {
    bool ended = false;
    if (!receive(&ended)) return false;
    std::size_t start = 0;
    for (std::size_t end; (end = received.find('\n', start)) != std::string::npos;
         start = end + 1) {
        if (end - start > maxLine) break;
        if (!queue(answer(received.substr(start, end - start)), maxPending)) return false;
    }
    received.erase(0, start);
    if (received.size() > maxLine) {
        // Nothing longer is a command: said once, then the client goes.
        received.clear();
        finished = true;
        return queue(R"({"ok":false,"error":"line too long"})", maxPending);
    }
    if (ended) {
        // A last command without its newline still counts.
        if (!received.empty() && !queue(answer(received), maxPending)) return false;
        received.clear();
        finished = true;
    }
    return true;
}
