#include "RawTerminal.h"

#include <unistd.h>

RawTerminal::RawTerminal(int inFd) : fd(inFd) {
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    changed = tcsetattr(fd, TCSANOW, &raw) == 0;
}

void RawTerminal::restore() {
    if (!changed) return;
    tcsetattr(fd, TCSANOW, &saved);
    changed = false;
}
