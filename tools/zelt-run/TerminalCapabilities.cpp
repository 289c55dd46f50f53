#include "TerminalCapabilities.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

std::string capability(const char* name) {
    char* text = tigetstr(const_cast<char*>(name));
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return "";
    return text;
}

}  // namespace

TerminalCapabilities TerminalCapabilities::forTerminal(int fd) {
    // The terminfo library keeps one current terminal; read it once, on one thread.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    TerminalCapabilities found;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) return found;
    found.up = capability("cuu1");
    found.eraseLine = capability("el");
    found.eraseBelow = capability("ed");
    found.clearScreen = capability("clear");
    found.hideCursor = capability("civis");
    found.showCursor = capability("cnorm");
    del_curterm(cur_term);
    cur_term = nullptr;
    return found;
}

int terminalWidth(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

int terminalRows(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) return size.ws_row;
    return 24;
}

bool inTerminalForeground(int fd) {
    if (fd < 0 || !isatty(fd)) return false;
    const pid_t foreground = tcgetpgrp(fd);
    return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}
