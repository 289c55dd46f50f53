#pragma once
#include <cstddef>
#include <cstdint>

// POSIX layer under DevIO: raw termios serial lines, also pseudo-terminals.
//
// Every call returns 0 or a count on success and reports failures as an errno value; EINTR is
// retried everywhere except close (Linux frees the descriptor even when close is interrupted).
namespace serial {

// Opens `path` exclusively and sets it raw at `baud` 8N1, CLOCAL, no flow control, DTR and RTS
// inactive. Returns the descriptor (>= 0) or -errno; nothing stays open after a failure.
// Exclusive: flock (binds root too) and TIOCEXCL; a held lock is reported as EBUSY.
// Never blocks: the descriptor is non-blocking and modem lines are ignored.
// A line that refuses modem control (a pseudo-terminal) still opens. Input that arrived before
// the open is discarded; nothing is discarded later.
// Not a terminal (/dev/null, a regular file): ENOTTY; a directory: EISDIR.
int openRaw(const char* path, unsigned baud);

// Clears the exclusive mode (it lasts until the tty's last close, which may be someone else's)
// and closes. Harmless on -1.
void closeRaw(int fd);

// Writes all `size` bytes, waiting with poll while the driver is full. Gives up when the driver
// accepts nothing for `stallMs` (a real line at any speed drains long before that).
// Returns the number of bytes written.
std::size_t writeAll(int fd, const std::uint8_t* data, std::size_t size, int stallMs);

// Reads up to `size` bytes. Returns when `size` arrived, `totalMs` passed since the call, or
// more than `gapMs` passed between two bytes; the count read (0 on a silent line or an error).
std::size_t readTimed(int fd, std::uint8_t* data, std::size_t size, unsigned totalMs,
                      unsigned gapMs);

}  // namespace serial
