#include "RunMode.h"

#include <poll.h>
#include <unistd.h>

#include "DevIO.h"
#include "ExitStatus.h"
#include "FGen.h"
#include "GeneratorMessages.h"
#include "InterruptSignals.h"
#include "KeyCommand.h"
#include "PrintingTarget.h"
#include "RawTerminal.h"
#include "RunControls.h"
#include "UI.h"

namespace {

constexpr int pollIntervalMs = 50;

void obey(KeyCommand command, RunControls& controls, UI& display) {
    switch (command) {
        case KeyCommand::pause:
            controls.togglePause();
            break;
        case KeyCommand::hold:
            controls.toggleHold(display);
            break;
        case KeyCommand::skip:
            controls.skip();
            break;
        case KeyCommand::resume:
            controls.resume();
            break;
        case KeyCommand::stop:
            controls.stop();
            break;
        case KeyCommand::none:
            break;
    }
}

// Reads what keys are waiting; false once the terminal is gone.
bool readKeys(RunControls& controls, UI& display) {
    char keys[32];
    const ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) obey(keyCommand(keys[i]), controls, display);
    return true;
}

// Until the engine ends: signals and keys become the window's controls.
void superviseRun(RunControls& controls, UI& display, InterruptSignals& signals,
                  RawTerminal& terminal, bool quiet, std::FILE* err) {
    int interrupts = 0;
    bool watchKeys = terminal.active();
    while (controls.flag().engineActive.load()) {
        pollfd watched[2] = {{signals.fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int count = watchKeys ? 2 : 1;
        if (poll(watched, count, pollIntervalMs) <= 0) continue;
        if (watched[0].revents & POLLIN) {
            interrupts += signals.take();
            if (interrupts >= 2) {
                terminal.restore();
                _exit(exit_status::interrupted);
            }
            if (!quiet) std::fprintf(err, "zelt-run: stopping; Ctrl-C again quits at once\n");
            controls.stop();
        }
        if (watchKeys && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            watchKeys = readKeys(controls, display);
        }
    }
}

}  // namespace

int runOnGenerator(const std::string& program, const std::string& port, bool quiet, bool keys,
                   std::FILE* out, std::FILE* err) {
    // From here a Ctrl-C stops the run as soon as it has begun, rather than killing the process.
    InterruptSignals signals;
    DevIO link;
    link.setPort(port.c_str());
    // Standard output carries the display alone; the identification trace stays apart.
    link.setTraceStream(quiet ? nullptr : err);
    if (!link.readID()) {
        std::fprintf(err, "%s\n%s\n", communicationErrorCaption, communicationErrorText);
        std::fflush(err);
    }

    PrintingTarget target(out, err, quiet);
    UI display;
    display.setTarget(&target);
    RunControls controls;
    RawTerminal terminal(keys ? STDIN_FILENO : -1);

    if (!controls.launch(new FGen(&link, program, &display))) {
        terminal.restore();
        std::fprintf(err, "zelt-run: cannot start the run's thread\n");
        return exit_status::programError;
    }

    superviseRun(controls, display, signals, terminal, quiet, err);
    return target.sawErrorReport() ? exit_status::programError : exit_status::ok;
}
