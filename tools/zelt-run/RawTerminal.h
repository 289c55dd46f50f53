#pragma once
#include <termios.h>

// Single keys without echo on a terminal while this process is in the terminal's foreground.
// Ctrl-C and the other signal keys keep working. A background job never touches the modes
// (doing so would stop it with SIGTTOU, and the keys belong to the foreground).
class RawTerminal {
  public:
    explicit RawTerminal(int fd);
    ~RawTerminal() { restore(); }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    // A terminal whose keys may be read once in the foreground.
    bool usable() const { return terminal; }
    // Single keys now: true when in the foreground and the modes are set.
    bool active() const { return changed; }
    // Takes the terminal when this process is in its foreground; true when active afterwards.
    bool takeIfForeground();
    // Puts the saved modes back (only from the foreground; in the background the shell has
    // put its own back already).
    void restore();

  private:
    bool inForeground() const;

    int fd;
    bool terminal = false;
    bool changed = false;
    termios saved{};
};
