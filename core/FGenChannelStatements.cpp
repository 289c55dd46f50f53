#include <cstring>

#include "FGen.h"
#include "LineScanner.h"

namespace {

// Reads `count` numeric arguments; false when one is missing or not a number.
bool readNumbers(LineScanner& scan, Convert& conv, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        char* arg = scan.nextArg(i == count - 1);
        if (arg == nullptr || !conv.str2dbl(arg, &values[i])) return false;
    }
    return true;
}

// 'a' -> 0, 'b' -> 1, anything else -> -1.
int channelIndex(const char* name) {
    if (std::strcmp(name, "a") == 0) return 0;
    if (std::strcmp(name, "b") == 0) return 1;
    return -1;
}

// A channel argument followed by `count` numbers; false on a missing or malformed argument.
bool readChannelAndNumbers(LineScanner& scan, Convert& conv, char** channel, double* values,
                           int count) {
    *channel = scan.nextArg(false);
    if (*channel == nullptr || std::strlen(*channel) != 1) return false;
    return readNumbers(scan, conv, values, count);
}

}  // namespace

FGen::Outcome FGen::stPulse(LineScanner& scan, bool testMode) {
    double args[2];  // frequency, duty
    if (!readNumbers(scan, conv, args, 2)) return fail("pulse:syntax error");
    if (args[1] > 100) return fail("pulse:value out of range");
    const int other = 1 - progChan;
    if (args[0] > maxFreq[other]) return fail("pulse:frequency too high");
    if (testMode) return Outcome::ok;
    return constFreq(other, args[0], args[1]) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stBackfreq(LineScanner& scan, bool testMode) {
    char* channelName;
    double args[2];  // frequency, duty
    if (!readChannelAndNumbers(scan, conv, &channelName, args, 2)) {
        return fail("backfreq:syntax error");
    }
    if (args[1] > 100) return fail("backfreq:duty out of range");
    const int channel = channelIndex(channelName);
    if (channel < 0) return fail("backfreq:invalid channel");
    if (channel == progChan) return fail("backfreq:channel is program");
    if (testMode) return Outcome::ok;
    return constFreq(channel, args[0], args[1]) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stVbackfreq(LineScanner& scan, bool testMode) {
    char* channelName;
    double args[3];  // slope, intercept, duty
    if (!readChannelAndNumbers(scan, conv, &channelName, args, 3)) {
        return fail("vbackfreq:syntax error");
    }
    if (args[2] > 100) return fail("vbackfreq:value out of range");
    const int channel = channelIndex(channelName);
    if (channel < 0) return fail("vbackfreq:invalid channel");
    if (channel == progChan) return fail("vbackfreq:channel is program");
    vGateM = args[0];
    vGateB = args[1];
    vGateDuty = args[2];
    if (vGateM != 0) return Outcome::ok;
    if (vGateB > maxFreq[channel]) return fail("vbackfreq:frequency too high");
    if (testMode) return Outcome::ok;
    return constFreq(channel, vGateB, vGateDuty) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stVgate(LineScanner& scan, bool testMode) {
    double args[3];  // slope, intercept, duty
    if (!readNumbers(scan, conv, args, 3)) return fail("vpulse:syntax error");
    if (args[2] > 100) return fail("vpulse:value out of range");
    vGateM = args[0];
    vGateB = args[1];
    vGateDuty = args[2];
    if (vGateM != 0) return Outcome::ok;
    const int other = 1 - progChan;
    if (vGateB > maxFreq[other]) return fail("pulse:frequency too high");
    if (testMode) return Outcome::ok;
    return constFreq(other, vGateB, vGateDuty) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stDuty(LineScanner& scan, bool testMode) {
    double percent;
    if (!readNumbers(scan, conv, &percent, 1)) return fail("duty:syntax error");
    if (percent > 100) return fail("duty:value out of range");
    if (testMode) return Outcome::ok;
    vDutyM = 0;
    vDutyB = percent;
    setDuty(progChan, percent, true);
    return Outcome::ok;
}

FGen::Outcome FGen::stRawDuty(LineScanner& scan, bool testMode) {
    double raw;
    if (!readNumbers(scan, conv, &raw, 1)) return fail("__duty:syntax error");
    if (raw > 127) return fail("duty:value out of range");
    if (testMode) return Outcome::ok;
    // A vduty relation stays in force for the following frequencies.
    setDuty(progChan, raw, false);
    return Outcome::ok;
}

FGen::Outcome FGen::stVduty(LineScanner& scan, bool testMode) {
    double points[4];  // x1 y1 x2 y2
    if (!readNumbers(scan, conv, points, 4)) return fail("vduty:syntax error");
    if (points[0] == points[2]) return fail("vduty:x1=x2");
    if (testMode) return Outcome::ok;
    vDutyM = (points[3] - points[1]) / (points[2] - points[0]);
    vDutyB = points[1] - vDutyM * points[0];
    // A flat line never changes with the frequency, so set it once now.
    if (vDutyM == 0) setDuty(progChan, vDutyB, true);
    return Outcome::ok;
}

namespace {

// `+` and `-` stand for fixed values; anything else must be a number.
bool readOffsetValue(char* arg, Convert& conv, double plusValue, double minusValue, double* value) {
    if (std::strcmp(arg, "+") == 0) {
        *value = plusValue;
        return true;
    }
    if (std::strcmp(arg, "-") == 0) {
        *value = minusValue;
        return true;
    }
    return conv.str2dbl(arg, value);
}

}  // namespace

FGen::Outcome FGen::stOffset(LineScanner& scan, bool testMode) {
    char* arg = scan.nextArg(true);
    double value;
    if (arg == nullptr || !readOffsetValue(arg, conv, 100, 0, &value)) {
        return fail("offset:syntax error");
    }
    offset = value;
    if (testMode) return Outcome::ok;
    return setOffset(offset, true) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stRawOffset(LineScanner& scan, bool testMode) {
    char* arg = scan.nextArg(true);
    if (arg == nullptr) return fail("__offset:syntax error");
    double value;
    // Raw scale: 0 is the full offset, and '-' means the raw value 100.
    if (!readOffsetValue(arg, conv, 0, 100, &value)) return fail("offset:syntax error");
    offset = value;
    if (testMode) return Outcome::ok;
    return setOffset(offset, false) ? Outcome::ok : Outcome::genFailed;
}
