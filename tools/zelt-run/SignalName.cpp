#include "SignalName.h"

#include <csignal>
#include <cstring>

std::string signalName(int number) {
    if (const char* abbreviation = sigabbrev_np(number)) return std::string("SIG") + abbreviation;
    if (number == SIGRTMIN) return "SIGRTMIN";
    if (number > SIGRTMIN && number <= SIGRTMAX)
        return "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
    return "SIG" + std::to_string(number);
}
