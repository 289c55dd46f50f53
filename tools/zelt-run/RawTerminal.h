#pragma once
#include <termios.h>

// Single keys without echo on a terminal, for as long as the object lives.
// Ctrl-C and the other signal keys keep working.
class RawTerminal {
  public:
    explicit RawTerminal(int fd);
    ~RawTerminal() { restore(); }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    bool active() const { return changed; }
    // Puts the saved mode back.
    void restore();

  private:
    int fd;
    bool changed = false;
    termios saved{};
};
