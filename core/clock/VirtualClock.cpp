#include "clock/VirtualClock.h"

void VirtualClock::sleepUs(std::int64_t) {
    ++restsWithoutTime;
    if (resting) resting(restsWithoutTime);
}

void VirtualClock::waitUs(std::int64_t us, Wakeup&) {
    if (us <= 0) return;
    if (advancing) advancing(now);
    now += us;
    restsWithoutTime = 0;
}
