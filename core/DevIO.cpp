#include "DevIO.h"

#include <cstring>
#include <system_error>

#include "SerialPort.h"

namespace {

constexpr unsigned kLineBaud = 19200;
constexpr int kWriteStallMs = 5000;
constexpr unsigned kReplyDelayMs = 100;
constexpr int kReplySize = 11;

bool isComName(const char* name) {
    return std::strncmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '9' && name[4] == '\0';
}

}  // namespace

DevIO::DevIO() {
    myInit();
}

DevIO::~DevIO() {
    close();
}

void DevIO::myInit() {
    open = false;
    hCom = -1;
    error = 0;
    X = 1;
    x = 1;
    version = 0;
    device = 4;
    devName = "no device";
    port[0] = '\0';
}

void DevIO::setPort(const char* inPort) {
    if (inPort == nullptr) inPort = "";
    std::strncpy(port, inPort, sizeof port - 1);
    port[sizeof port - 1] = '\0';
}

void DevIO::openPort(int /*inBaudRate*/) {
    close();  // a second descriptor would leak and, holding the lock, block this very open
    if (port[0] == '\0') return;
    int fd = serial::openRaw(devicePath(port).c_str(), kLineBaud);
    if (fd < 0) {
        error = static_cast<unsigned>(-fd);
        return;
    }
    hCom = fd;
    error = 0;
    open = true;
}

bool DevIO::reset() {
    u8 frame[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 't'};
    writeDevice(frame, sizeof frame);
    return true;
}

int DevIO::writeDevice(u8* buf, int bufLen) {
    if (open && buf != nullptr && bufLen > 0)
        serial::writeAll(hCom, buf, static_cast<std::size_t>(bufLen), kWriteStallMs);
    return 0;
}

int DevIO::readDevice(u8* rsp, int len, unsigned delay) {
    if (!open || rsp == nullptr || len <= 0) return 0;
    return static_cast<int>(
        serial::readTimed(hCom, rsp, static_cast<std::size_t>(len), delay, delay));
}

void DevIO::close() {
    if (!open) return;
    serial::closeRaw(hCom);
    hCom = -1;
    open = false;
}

void DevIO::justSleep(unsigned long) {}

bool DevIO::readID() {
    X = 2;
    x = 2;
    device = 4;
    devName = "no device";
    close();
    openPort(kLineBaud);
    if (!open) return false;
    reset();
    u8 request = 'x';
    if (writeDevice(&request, 1) != 0) {
        close();
        return false;
    }
    traceLine("sent x ok");
    u8 reply[255] = {};
    if (readDevice(reply, kReplySize, kReplyDelayMs) < kReplySize) {
        close();
        return false;
    }
    traceLine("read 11 ok");
    if (std::memcmp(reply, "KMT 00", 6) != 0) {
        close();
        return false;
    }
    traceLine("KMT ok");
    setModelFromReply(reply);
    return true;
}

void DevIO::setModelFromReply(const u8* reply) {
    version = reply[6] - 0x30;
    X = reply[8] - 0x30;
    x = reply[10] - 0x30;
    if (X == 0) devName = "R2-A";
    if (X == 1) devName = "R2-B/C";
    static const char* const names[] = {"R2-A", "R2-B", "R2-C", "R2-D"};
    if (reply[6] >= '1' && reply[6] <= '4') {
        device = reply[6] - '0';
        devName = names[device - 1];
    }
}

void DevIO::traceLine(const char* text) {
    if (trace == nullptr) return;
    std::fprintf(trace, "%s\n", text);
    std::fflush(trace);
}

std::string DevIO::devicePath(const char* portName) {
    if (portName == nullptr) return "";
    if (isComName(portName)) return std::string("/dev/ttyS") + char(portName[3] - 1);
    if (portName[0] == '/') return portName;
    return std::string("/dev/") + portName;
}

std::string DevIO::errorText(unsigned code) {
    return std::system_category().message(static_cast<int>(code));
}
