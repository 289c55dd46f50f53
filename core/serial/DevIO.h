#pragma once
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ZeltCommon.h"
#include "serial/RecentWrites.h"

struct termios;

// The serial link to the generator: 19200 baud, 8N1, raw, no flow control.
// Thin by design: it opens, writes, reads with a time-out and closes. It never retries and
// shows nothing; callers read isOpen(), errorCode() and, for the reason of a failure,
// failureText(). What goes over the link is the generator's business (generator/): the reset
// frame and the identification exchange live there (generator/IdentifyGenerator.h).
//
// Port names: "COM1".."COM9" are /dev/ttyS0../dev/ttyS8; a name that holds a "/" ("./gen",
// "../x", "/dev/pts/3") is a path used as it is, and so is a bare name of a file in the current
// folder; any other name is looked up under /dev/.
// Opening is exclusive (flock and TIOCEXCL), also against root; our own close and reopen work.
// A second opener, in this process or another, fails with EBUSY in errorCode().
// Raw means raw: every byte goes out and comes in unchanged (no CR/LF mapping, no XON/XOFF).
// The line's settings found at open are put back at close, so a terminal given as the port is
// not left raw.
//
// Pacing: a write first waits until the bytes written before will have left the line within
// 20 ms (line::kWriteAheadNs, 0.52 ms a byte) and the driver holds no more than that, so what
// the caller shows after a write is at most 20 ms ahead of what the generator has received; a
// stop drops that queue (discardQueued), so the resting sequence follows the command the line
// carries. The lead keeps the line busy
// through a late wake-up of the writer, so that commands go out back to back at the line's speed.
//
// Failures: a write that fails, stops part way or stalls closes the link and is remembered;
// the writes that follow meet a closed link and return at once. The last failure stays until
// the next openPort (or noteFailure), also across close.
//
// Blocking, at most: openPort and close never wait for modem lines or the peer; writeDevice
// about kStallMs (0.5 s) on a stalled line, else the pacing wait (a few ms) and the write;
// close the time the last command needs to leave the line; readDevice `delay` ms (two
// `delay`s when bytes trickle in, less when the interrupt descriptor becomes readable first,
// see setInterruptFd).
// Every call retries EINTR. Not thread-safe: one thread at a time (see the run controls).
//
// Subclasses (e.g. a link that records) may override the virtual calls. The destructor closes
// with DevIO::close, so a subclass that holds its own resources releases them in its own.
class DevIO {
  public:
    // Why the last attempt to use the link failed.
    enum class Failure {
        none,
        openFailed,    // the port could not be opened; `error` holds the code
        noAnswer,      // nothing, or too little, came back to the identification request
        wrongReply,    // eleven bytes came back, but not a generator's identification
        writeFailed,   // a write failed or stopped part way (the line was lost)
        writeStalled,  // the line took no bytes for kStallMs
        hungUp,        // the device hung up or went away while the link was open
        interrupted,   // the identification's wait was cut short (see setInterruptFd)
    };
    // How long a write may wait for the line to take its bytes before it counts as stalled.
    static constexpr int kStallMs = 500;

    DevIO();
    virtual ~DevIO();  // closes the port
    DevIO(const DevIO&) = delete;
    DevIO& operator=(const DevIO&) = delete;

    // Copies the name (cut to 254 characters); takes effect at the next openPort.
    void setPort(const char* inPort);
    // Opens the port raw at 19200 8N1 (the line speed of the generator). An open link is closed
    // first. Empty name: nothing, errorCode() and the last failure kept. Failure: not open,
    // errorCode() = errno (ENOENT no such port, EBUSY in use, EACCES no access, ENOTTY / EISDIR
    // not a serial line), failure openFailed. Success: open, errorCode() 0, no failure, nothing
    // of an earlier open left to read.
    virtual void openPort();
    // Sends bufLen bytes after the pacing wait. Returns 0 when every byte was taken by the
    // driver, and 0 on a closed link (which sends nothing). Otherwise the errno that stopped it
    // (EIO for a lost line, ETIMEDOUT for a stall of kStallMs); the link is then closed,
    // failure() is writeFailed or writeStalled, and errorCode() is untouched.
    virtual int writeDevice(u8* buf, int bufLen);
    // At most len bytes; returns when len arrived, `delay` ms since the start passed, or more than
    // `delay` ms passed between two bytes. Returns the count read; 0 when closed.
    virtual int readDevice(u8* rsp, int len, unsigned delay);
    // Closes when open: waits (bounded) for the last command to leave the line, puts back the
    // line's earlier settings and clears the exclusive mode. Harmless when closed. Keeps the
    // last failure.
    virtual void close();
    // Drops the commands written but not yet carried by the line, so that what is written next
    // follows the command the line is carrying instead of waiting behind the queue. A command
    // the drop cut is first sent to its end (from the driver's count of what it dropped), so the
    // generator never meets a command cut short. Harmless when closed; never waits but for
    // that rest's write.
    virtual void discardQueued();
    // True when the last readDevice was cut short by the interrupt descriptor.
    bool lastReadInterrupted() const { return readInterrupted; }
    // Whether an open line is still there: false when the device hung up or went away (a USB
    // adapter pulled, the far end of a pseudo-terminal closed). The link is then closed and
    // failure() is hungUp. True on a closed link. Never waits.
    virtual bool lineAlive();
    // How long the bytes written so far still take to leave the line, at its nominal speed.
    std::int64_t lineBusyForNs() const;

    bool isOpen() const { return open; }
    // The errno of the last failed open; 0 after a successful one.
    unsigned errorCode() const { return error; }
    // The name given to setPort.
    const char* portName() const { return port; }
    // The file descriptor while open, else -1.
    int descriptor() const { return hCom; }

    // Why the last open, identification or write failed; none after a success.
    Failure failure() const { return lastFailure; }
    // Records a failure found by the exchange over the link (no answer, a wrong reply, an
    // interrupted wait): `code` is the count of bytes that came back for noAnswer, `detail` what
    // failureText() adds (for noAnswer a tail after "no answer", for wrongReply the reply).
    void noteFailure(Failure kind, int code, const std::string& detail = {}) {
        fail(kind, code, detail);
    }
    // One line naming the device path and the reason, e.g.
    // "/dev/ttyS0: Device or resource busy", "/dev/pts/3: no answer",
    // "/dev/pts/3: write failed: Input/output error"; empty when nothing failed.
    std::string failureText() const;
    // True when the last failure is the line lost or stalled while writing, after it had been
    // opened; false when the link never got that far (open, no answer, wrong reply) or is fine.
    bool lostInUse() const;

    // Where the exchange's trace lines go (traceLine); null for nowhere. Default stdout.
    void setTraceStream(std::FILE* stream) { trace = stream; }
    void traceLine(const char* text);
    // A descriptor (a signal's pipe) whose becoming readable ends readDevice's wait at once,
    // and with it the identification (failure interrupted); it is left unread. -1, the default,
    // for none.
    void setInterruptFd(int fd) { interruptFd = fd; }
    // The device path a port name stands for.
    static std::string devicePath(const char* portName);
    // The system's text for an error code (strerror).
    static std::string errorText(unsigned code);

  protected:
    // For a link that stands in for a line (one that records): open or closed without a port,
    // an open with no error.
    void markOpen(bool isOpen) {
        open = isOpen;
        if (isOpen) error = 0;
    }

  private:
    using SteadyClock = std::chrono::steady_clock;

    void fail(Failure kind, int code, const std::string& detail = {});

    bool open = false;
    int hCom = -1;       // file descriptor, valid while open
    unsigned error = 0;  // errno of the last open
    char port[255] = {};
    std::FILE* trace = stdout;
    int interruptFd = -1;
    bool readInterrupted = false;          // the last readDevice was cut short by interruptFd
    std::unique_ptr<termios> savedLine;    // the line's settings before our open
    SteadyClock::time_point lineFreeAt{};  // when the bytes written so far will have left the line
    RecentWrites recent;                   // what a drop of the driver's queue may cut
    Failure lastFailure = Failure::none;
    int failureCode = 0;      // errno of an open or write failure
    std::string failureInfo;  // what the exchange found, for the text
    std::string failurePath;  // the device path of the failure
};
