#include "RawTerminal.h"

#include <unistd.h>

#include "TerminalCapabilities.h"

RawTerminal::RawTerminal(int inFd) : fd(inFd) {
    terminal = fd >= 0 && isatty(fd);
    takeIfForeground();
}

bool RawTerminal::inForeground() const {
    return terminal && inTerminalForeground(fd);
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
