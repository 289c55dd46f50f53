#include "OutputPump.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace {

// How often the writer looks at a stop request while the reader takes nothing.
constexpr int pollSliceMs = 50;
// A pipe that reports room takes a whole PIPE_BUF; a terminal reports room while its buffer is
// far from full. Small writes after a poll for room therefore never block.
constexpr std::size_t chunkBytes = 128;

}  // namespace

OutputPump::OutputPump(int fd, std::size_t backlog) : fd(fd), backlog(backlog) {
    if (pipe2(closedPipe, O_CLOEXEC | O_NONBLOCK) != 0) closedPipe[0] = closedPipe[1] = -1;
    writer = std::thread(&OutputPump::pump, this);
}

OutputPump::~OutputPump() {
    finish(0);
    for (int end : closedPipe)
        if (end >= 0) ::close(end);
}

void OutputPump::line(const std::string& text, int kind) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopping || readerGone.load()) return;
        entries.push_back({text + "\n", kind});
        if (entries.size() > backlog) mergeBacklog();
    }
    queued.notify_one();
}

// Keeps the newest line of each kind and every line without a kind, in their order.
void OutputPump::mergeBacklog() {
    std::vector<bool> seen;
    std::deque<Entry> kept;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->kind >= 0) {
            const auto index = static_cast<std::size_t>(it->kind);
            if (index >= seen.size()) seen.resize(index + 1, false);
            if (seen[index]) {
                mergedCount.fetch_add(1);
                continue;
            }
            seen[index] = true;
        }
        kept.push_front(std::move(*it));
    }
    entries.swap(kept);
}

bool OutputPump::drain(int boundMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    std::unique_lock<std::mutex> guard(lock);
    return queued.wait_until(guard, deadline, [this] { return allOut(); }) && !readerGone.load();
}

bool OutputPump::finish(int boundMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    {
        std::unique_lock<std::mutex> guard(lock);
        queued.wait_until(guard, deadline, [this] { return allOut(); });
        stopping = true;
    }
    queued.notify_all();
    if (writer.joinable()) writer.join();
    std::lock_guard<std::mutex> guard(lock);
    const bool allOut = entries.empty() && !readerGone.load();
    entries.clear();
    return allOut;
}

void OutputPump::pump() {
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> guard(lock);
            queued.wait(guard, [this] { return stopping || !entries.empty(); });
            if (entries.empty()) return;
            // Out of the queue before it is written, so merging never touches a line in flight.
            text = std::move(entries.front().text);
            entries.pop_front();
            writing = true;
        }
        const bool written = writeOut(text);
        std::lock_guard<std::mutex> guard(lock);
        writing = false;
        queued.notify_all();
        if (!written) return;
    }
}

bool OutputPump::writeOut(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd watched{fd, POLLOUT, 0};
        const int ready = poll(&watched, 1, pollSliceMs);
        if (ready < 0 && errno != EINTR) {
            noteReaderGone(errno);
            return false;
        }
        if (ready <= 0) {
            std::lock_guard<std::mutex> guard(lock);
            if (stopping) return false;
            continue;
        }
        if (watched.revents & (POLLERR | POLLNVAL)) {
            noteReaderGone(EPIPE);
            return false;
        }
        const std::size_t size = std::min(chunkBytes, bytes.size() - done);
        const ssize_t wrote = ::write(fd, bytes.data() + done, size);
        if (wrote < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            noteReaderGone(errno);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void OutputPump::noteReaderGone(int error) {
    failure = error;
    readerGone = true;
    if (closedPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t wrote = ::write(closedPipe[1], &byte, 1);
    }
}
