#pragma once
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

// POSIX layer under DevIO: raw termios serial lines, also pseudo-terminals.
//
// Every call returns 0 or a count on success and reports failures as an errno value; EINTR is
// retried everywhere except close (Linux frees the descriptor even when close is interrupted).
namespace serial {

using Clock = std::chrono::steady_clock;

// Opens `path` exclusively and sets it raw at `baud` 8N1, CLOCAL, no flow control, DTR and RTS
// inactive. Returns the descriptor (>= 0) or -errno; nothing stays open after a failure.
// `saved` receives the line settings found before ours, for closeRaw to put back.
// Exclusive: flock (binds root too) and TIOCEXCL; a held lock is reported as EBUSY.
// Never blocks: the descriptor is non-blocking and modem lines are ignored.
// A line that refuses modem control (a pseudo-terminal) still opens. Input that arrived before
// the open is discarded; nothing is discarded later.
// Not a terminal (/dev/null, a regular file): ENOTTY; a directory: EISDIR.
int openRaw(const char* path, unsigned baud, termios* saved);

// Puts `restore` back (when not null), clears the exclusive mode (it lasts until the tty's last
// close, which may be someone else's) and closes. With `discardOutput` the bytes still queued
// are dropped first, so that a stalled line cannot hold up the close. Harmless on -1.
void closeRaw(int fd, const termios* restore, bool discardOutput);

// Waits until the line is free to take the next command: until `freeAt` (the time the bytes
// written before will have left the line), then while the driver still holds more than
// `queuedAllowed` bytes of output (TIOCOUTQ; always 0 on a pseudo-terminal). Never waits past
// `deadline`. Returns 0, or ETIMEDOUT when the driver still held output at the deadline. Does
// not sleep when the line is already free.
int waitLineFree(int fd, Clock::time_point freeAt, Clock::time_point deadline,
                 int queuedAllowed = 0);

// Drops the output the driver still holds, the last bytes written. Returns how many it dropped:
// the driver's count (TIOCOUTQ), taken with the output suspended so that no byte leaves between
// the count and the drop. A byte the line is carrying, or one in the hardware's own buffer,
// still goes out. A line that counts nothing (a pseudo-terminal) is flushed only when the
// caller knows bytes are still ahead of it, and reports none dropped: its peer keeps the rest
// of a command it cut.
int discardOutput(int fd, bool bytesAhead);

// Writes all `size` bytes, waiting with poll while the driver is full, until `deadline`.
// Returns 0 when every byte was taken, otherwise the errno that stopped it (ETIMEDOUT when the
// driver took nothing more before the deadline). `*sent` receives the count taken.
int writeAll(int fd, const std::uint8_t* data, std::size_t size, Clock::time_point deadline,
             std::size_t* sent);

// Reads up to `size` bytes. Returns when `size` arrived, `totalMs` passed since the call, more
// than `gapMs` passed between two bytes, or `interruptFd` (when not -1) became readable, which
// is left unread; the count read (0 on a silent line or an error). *interrupted, when given,
// tells whether `interruptFd` ended it.
std::size_t readTimed(int fd, std::uint8_t* data, std::size_t size, unsigned totalMs,
                      unsigned gapMs, int interruptFd = -1, bool* interrupted = nullptr);

}  // namespace serial
