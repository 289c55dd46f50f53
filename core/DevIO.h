#pragma once
#include <cstdio>
#include <string>

#include "ZeltCommon.h"

// The serial link to the generator: 19200 baud, 8N1, raw, no flow control.
// Thin by design: it opens, writes, reads with a time-out and closes. It never retries and
// shows nothing; callers read `open` and `error`.
//
// Port names: "COM1".."COM9" are /dev/ttyS0../dev/ttyS8; a name that begins with "/" is a
// device path used as it is; any other name is looked up under /dev/.
// Opening is exclusive (flock and TIOCEXCL), also against root; our own close and reopen work.
// A second opener, in this process or another, fails with EBUSY in `error`.
// Raw means raw: every byte goes out and comes in unchanged (no CR/LF mapping, no XON/XOFF).
//
// Blocking: openPort and close never wait for modem lines or the peer; writeDevice and reset
// block until the driver took every byte (at most a few seconds even on a stalled line);
// readDevice blocks for at most `delay` ms; readID for about 100 ms when nobody answers.
// Every call retries EINTR. Not thread-safe: one thread at a time (see the run controls).
class DevIO {
  public:
    DevIO();
    virtual ~DevIO();  // closes the port
    DevIO(const DevIO&) = delete;
    DevIO& operator=(const DevIO&) = delete;

    // Initial state; does not close an open port.
    void myInit();
    // Copies the name (cut to 254 characters); takes effect at the next openPort.
    void setPort(const char* inPort);
    // Opens `port` raw at 19200 8N1 (the line speed of the generator; `inBaudRate` is
    // ignored). Empty name: nothing, `error` kept. Failure: open false, `error` = errno
    // (ENOENT no such port, EBUSY in use, EACCES no access, ENOTTY / EISDIR not a serial line).
    // Success: open true, `error` 0, nothing of an earlier open left to read. An open link is
    // closed first.
    virtual void openPort(int inBaudRate);
    // Reset frame (ten 0x00, 't') when open; always true. Discards nothing.
    virtual bool reset();
    // One synchronous write of bufLen bytes when open; always 0 (= sent).
    virtual int writeDevice(u8* buf, int bufLen);
    // At most len bytes; returns when len arrived, `delay` ms since the start passed, or more than
    // `delay` ms passed between two bytes. Returns the count read; 0 when closed.
    virtual int readDevice(u8* rsp, int len, unsigned delay);
    // Closes when open (clearing the exclusive mode first); harmless when closed.
    virtual void close();
    // Has no effect.
    void justSleep(unsigned long millis);
    // Identification exchange: closes, reopens, sends the reset frame and 'x', reads 11 bytes
    // within 100 ms. True for a well-formed reply with `version`, `X`, `x`, `device`, `devName`
    // set and the link open; false with `X` 2, `x` 2, `device` 4, "no device" and the link closed.
    virtual bool readID();

    // Where the three identification trace lines go; null for nowhere. Default stdout.
    void setTraceStream(std::FILE* stream) { trace = stream; }
    // The device path a port name stands for.
    static std::string devicePath(const char* portName);
    // The system's text for an error code (strerror).
    static std::string errorText(unsigned code);

    bool open;
    int hCom;  // file descriptor, valid while open
    unsigned error;
    int X;
    int x;
    int version;
    int device;
    const char* devName;
    char port[255];

  private:
    void traceLine(const char* text);
    void setModelFromReply(const u8* reply);

    std::FILE* trace = stdout;
};
