#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BoundedWait.h"

TempDir::TempDir() {
    char pattern[] = "/tmp/zelt-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
}

TempDir::~TempDir() {
    if (path != "/tmp") std::system(("rm -rf '" + path + "'").c_str());
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
    return file(name);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

ArgumentVector::ArgumentVector(const std::string& binary, const std::vector<std::string>& args)
    : strings(1, binary) {
    strings.insert(strings.end(), args.begin(), args.end());
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
}

void ArgumentVector::exec() {
    execv(pointers[0], pointers.data());
    _exit(127);
}

Outcome runProcess(const std::string& binary, const std::vector<std::string>& args,
                   const std::string& input,
                   const std::function<void(pid_t, const Outcome&)>& whileRunning, int boundMs) {
    ArgumentVector argv(binary, args);
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        argv.exec();
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty()) {
        [[maybe_unused]] ssize_t written = write(in[1], input.data(), input.size());
    }
    close(in[1]);

    Outcome result;
    bool outOpen = true, errOpen = true;
    auto readOutput = [&] {
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        poll(fds, 2, 20);
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? result.out : result.err).append(buffer, got);
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        if (whileRunning) whileRunning(child, result);
    };
    waitUntil([&] { return !outOpen && !errOpen; }, std::chrono::milliseconds(boundMs), readOutput);
    if (outOpen || errOpen) kill(child, SIGKILL);  // hung: fail rather than block the suite
    close(out[0]);
    close(err[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    result.status = statusOf(waitStatus);
    return result;
}

namespace {

// The parent's end of a pipe for a stream, and the child's end (-1 for a closed stream).
struct StreamPipe {
    int parent = -1;
    int child = -1;
};

StreamPipe makeStream(Stream kind) {
    StreamPipe ends;
    if (kind == Stream::closed) return ends;
    int fds[2];
    if (pipe(fds) != 0) return ends;
    ends.parent = fds[0];
    ends.child = fds[1];
    return ends;
}

void placeStream(int from, int target) {
    if (from >= 0) {
        dup2(from, target);
    } else {
        close(target);
    }
}

}  // namespace

RunningChild::RunningChild(const std::string& binary, const std::vector<std::string>& args,
                           const Streams& streams) {
    ArgumentVector argv(binary, args);
    StreamPipe out = makeStream(streams.out);
    StreamPipe err = makeStream(streams.err);
    int emptyInput[2] = {-1, -1};
    if (streams.in < 0 && pipe(emptyInput) != 0) return;
    child = fork();
    if (child == 0) {
        placeStream(streams.in >= 0 ? streams.in : emptyInput[0], STDIN_FILENO);
        placeStream(out.child, STDOUT_FILENO);
        placeStream(err.child, STDERR_FILENO);
        for (int fd : {out.parent, out.child, err.parent, err.child, emptyInput[0], emptyInput[1]})
            if (fd > STDERR_FILENO) close(fd);
        argv.exec();
    }
    for (int fd : {out.child, err.child, emptyInput[0], emptyInput[1]})
        if (fd >= 0) close(fd);
    outRead = out.parent;
    errRead = err.parent;
    outCollected = streams.out == Stream::collected;
    errCollected = streams.err == Stream::collected;
}

RunningChild::~RunningChild() {
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    for (int fd : {outRead, errRead})
        if (fd >= 0) close(fd);
}

void RunningChild::collect(int waitMs) {
    pollfd fds[2] = {{outCollected ? outRead : -1, POLLIN, 0},
                     {errCollected ? errRead : -1, POLLIN, 0}};
    if (poll(fds, 2, waitMs) <= 0) return;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0) continue;
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
            (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(got));
        } else {
            (i == 0 ? outCollected : errCollected) = false;
        }
    }
}

bool RunningChild::until(const std::function<bool(const Outcome&)>& reached, int boundMs) {
    return waitUntil([&] { return reached(outcome); }, std::chrono::milliseconds(boundMs),
                     [this] { collect(10); });
}

void RunningChild::closeOutput() {
    if (outRead >= 0) close(outRead);
    outRead = -1;
    outCollected = false;
}

Outcome RunningChild::finish(int boundMs) {
    int waitStatus = 0;
    const bool ended = waitUntil([&] { return waitpid(child, &waitStatus, WNOHANG) == child; },
                                 std::chrono::milliseconds(boundMs), [this] { collect(10); });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        child = -1;
        outcome.status = -1;
        return outcome;
    }
    child = -1;
    // What the child wrote before it ended is still in the pipes.
    while (outCollected || errCollected) {
        const std::size_t before = outcome.out.size() + outcome.err.size();
        collect(0);
        if (outcome.out.size() + outcome.err.size() == before) break;
    }
    outcome.status = statusOf(waitStatus);
    return outcome;
}
