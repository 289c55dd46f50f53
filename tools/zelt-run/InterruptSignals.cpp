#include "InterruptSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // A full pipe already holds enough to act on; losing this byte changes nothing.
    [[maybe_unused]] ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

std::vector<int> signalsToHandle() {
    std::vector<int> numbers = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                                SIGPWR,  SIGSTKFLT, SIGPIPE, SIGTSTP, SIGCONT};
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
    return numbers;
}

bool isJobControl(int number) {
    return number == SIGTSTP || number == SIGCONT;
}

}  // namespace

InterruptSignals::InterruptSignals() {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = SA_RESTART;
    for (int number : signalsToHandle()) {
        Handled entry{number, {}};
        if (sigaction(number, nullptr, &entry.previous) != 0) continue;
        // Ignored by whoever started us (nohup): the user's choice stands.
        if (entry.previous.sa_handler == SIG_IGN) continue;
        if (sigaction(number, &action, nullptr) == 0) handled.push_back(entry);
    }
    ok = true;
}

InterruptSignals::~InterruptSignals() {
    if (!ok) return;
    for (const Handled& entry : handled) sigaction(entry.number, &entry.previous, nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int InterruptSignals::fd() const {
    return pipeEnds[0];
}

std::vector<int> InterruptSignals::take() {
    std::vector<int> arrived;
    char bytes[16];
    ssize_t got;
    while ((got = read(pipeEnds[0], bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR))
        for (ssize_t i = 0; i < got; ++i) arrived.push_back(static_cast<unsigned char>(bytes[i]));
    return arrived;
}

int InterruptSignals::firstEnding(const std::vector<int>& signals) {
    for (int number : signals)
        if (!isJobControl(number)) return number;
    return 0;
}

void InterruptSignals::stopProcess() {
    // The default action of SIGTSTP for a moment: the whole process stops at once.
    struct sigaction ours {};
    struct sigaction stopping {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    sigaction(SIGTSTP, &stopping, &ours);
    raise(SIGTSTP);
    // Continued: SIGCONT has been delivered (to the handler, which wrote its byte).
    sigaction(SIGTSTP, &ours, nullptr);
}

InterruptSignals::KeptFromNewThreads::KeptFromNewThreads(const InterruptSignals& signals) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const Handled& entry : signals.handled) sigaddset(&blocked, entry.number);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
}

InterruptSignals::KeptFromNewThreads::~KeptFromNewThreads() {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
