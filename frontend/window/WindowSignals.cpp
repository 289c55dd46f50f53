/*
 * Carries termination signals from the asynchronous handler to the toolkit's event loop through a
 * static pipe. The handler writes one byte per signal, the loop notices that the read end has
 * data, and OnReadWaiting hands each byte to the callback as a signal number.
 */
#include "window/WindowSignals.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/evtloop.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int handledCount = sizeof handledSignals / sizeof handledSignals[0];

int pipeEnds[2] = {-1, -1};
struct sigaction previous[handledCount];
bool handled[handledCount];

void onSignalArrived(int number) {
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds a signal to act on; losing this one changes nothing.
    [[maybe_unused]] const ssize_t wrote = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignalArrived;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < handledCount; ++i) {
        struct sigaction current {};
        sigaction(handledSignals[i], nullptr, &current);
        // nohup's ignored hang-up is the user's choice.
        handled[i] = current.sa_handler != SIG_IGN;
        if (handled[i]) sigaction(handledSignals[i], &action, &previous[i]);
    }
}

void restoreHandlers() {
    for (int i = 0; i < handledCount; ++i)
        if (handled[i]) sigaction(handledSignals[i], &previous[i], nullptr);
}

}  // namespace

WindowSignals::WindowSignals(std::function<void(int)> inOnSignal)
    : onSignal(std::move(inOnSignal)) {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Watched by every loop of the toolkit, the modal dialogs' loops too.
    source.reset(wxEventLoopBase::AddSourceForFD(pipeEnds[0], this, wxEVENT_SOURCE_INPUT));
    if (!source) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    // Handlers go in last, once the pipe and its watch both exist; the earlier returns leave the
    // signal dispositions untouched.
    installHandlers();
}

WindowSignals::~WindowSignals() {
    if (!source) return;
    // The old dispositions come back first, so that no handler writes to a pipe end already
    // closed.
    restoreHandlers();
    source.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void WindowSignals::OnReadWaiting() {
    char bytes[16];
    ssize_t got;
    // Drains the pipe until the non-blocking read finds it empty. After EINTR got is -1, so the
    // inner loop passes on nothing and the read is tried again.
    while ((got = read(pipeEnds[0], bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR))
        for (ssize_t i = 0; i < got; ++i) onSignal(static_cast<unsigned char>(bytes[i]));
}
