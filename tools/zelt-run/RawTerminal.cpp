#include "RawTerminal.h"

#include <unistd.h>

#include <cerrno>

RawTerminal::RawTerminal(int inFd) : fd(inFd) {
    terminal = fd >= 0 && isatty(fd);
    takeIfForeground();
}

// A terminal that is not our controlling one has no foreground for us: job control cannot stop
// us for using it.
bool RawTerminal::inForeground() const {
    if (!terminal) return false;
    const pid_t foreground = tcgetpgrp(fd);
    return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

bool RawTerminal::takeIfForeground() {
    if (changed) return true;
    if (!inForeground() || tcgetattr(fd, &saved) != 0) return false;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    changed = tcsetattr(fd, TCSANOW, &raw) == 0;
    return changed;
}

void RawTerminal::restore() {
    if (!changed) return;
    changed = false;
    if (inForeground()) tcsetattr(fd, TCSANOW, &saved);
}
