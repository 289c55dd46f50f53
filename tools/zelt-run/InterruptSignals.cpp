#include "InterruptSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int pipeEnds[2] = {-1, -1};
const int handledSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void onSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds enough to act on; losing this byte changes nothing.
    [[maybe_unused]] ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

InterruptSignals::InterruptSignals() {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(handledSignals[i], &action, &previous[i]);
    ok = true;
}

InterruptSignals::~InterruptSignals() {
    if (!ok) return;
    for (int i = 0; i < 3; ++i) sigaction(handledSignals[i], &previous[i], nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int InterruptSignals::fd() const {
    return pipeEnds[0];
}

int InterruptSignals::take() {
    int count = 0;
    char bytes[16];
    ssize_t got;
    while ((got = read(pipeEnds[0], bytes, sizeof bytes)) > 0) count += static_cast<int>(got);
    return count;
}
