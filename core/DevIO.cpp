#include "DevIO.h"

// Placeholder until the serial link lands.
DevIO::DevIO() { myInit(); }
DevIO::~DevIO() {}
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
void DevIO::setPort(const char*) {}
void DevIO::openPort(int) {}
bool DevIO::reset() { return true; }
int DevIO::writeDevice(u8*, int) { return 0; }
int DevIO::readDevice(u8*, int, unsigned) { return 0; }
void DevIO::close() {}
void DevIO::justSleep(unsigned long) {}
bool DevIO::readID() { return false; }
std::string DevIO::devicePath(const char* portName) { return portName; }
std::string DevIO::errorText(unsigned) { return ""; }
