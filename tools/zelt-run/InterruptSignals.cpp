#include "InterruptSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int pipeEnds[2] = {-1, -1};
const int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE};

void onSignal(int number) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds enough to act on; losing this byte changes nothing.
    [[maybe_unused]] ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

InterruptSignals::InterruptSignals() {
    static_assert(sizeof handledSignals / sizeof handledSignals[0] == handledCount);
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < handledCount; ++i) {
        struct sigaction chosen = action;
        if (handledSignals[i] == SIGPIPE) chosen.sa_handler = SIG_IGN;
        sigaction(handledSignals[i], &chosen, &previous[i]);
    }
    ok = true;
}

InterruptSignals::~InterruptSignals() {
    if (!ok) return;
    for (int i = 0; i < handledCount; ++i) sigaction(handledSignals[i], &previous[i], nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int InterruptSignals::fd() const {
    return pipeEnds[0];
}

int InterruptSignals::take() {
    int first = 0;
    char bytes[16];
    ssize_t got;
    while ((got = read(pipeEnds[0], bytes, sizeof bytes)) > 0) {
        if (first == 0) first = static_cast<unsigned char>(bytes[0]);
    }
    return first;
}
