#include <climits>
#include <cstring>

#include "FGen.h"
#include "LineScanner.h"

namespace {

// Longest piece of a line the interpreter reads; the rest of a longer line is ignored.
constexpr std::size_t kScratchSize = 500;

// Longest dwell the time grammar accepts, in seconds; its milliseconds still fit an int.
constexpr double kMaxDwellSeconds = 2147480.0;
constexpr double kMaxCycleCount = 2147480000.0;

bool isChannelName(const char* arg) {
    return std::strcmp(arg, "a") == 0 || std::strcmp(arg, "b") == 0;
}

// Converts a copy, so that the caller's word stays whole for a fault report.
bool wordToNumber(Convert& conv, const char* word, double* value) {
    char copy[kScratchSize];
    std::strncpy(copy, word, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    return conv.str2dbl(copy, value);
}

// Seconds of a dwell argument: N, Ns, Nm, Nh, NmMs, NhMs, NhMm or NhMmSs.
bool parseDuration(Convert& conv, char* arg, double* seconds) {
    const char units[] = {'h', 'm', 's'};
    const double scale[] = {3600.0, 60.0, 1.0};
    char* marks[3] = {nullptr, nullptr, nullptr};
    for (char* p = arg; *p != '\0'; ++p) {
        for (int u = 0; u < 3; ++u) {
            if (*p != units[u]) continue;
            if (marks[u] != nullptr || p == arg) return false;
            marks[u] = p;
        }
    }
    char* lastMark = nullptr;
    for (char* mark : marks) {
        if (mark == nullptr) continue;
        if (lastMark != nullptr && mark < lastMark) return false;
        lastMark = mark;
    }
    if (lastMark == nullptr) return conv.str2dbl(arg, seconds);
    if (lastMark[1] != '\0') return false;

    double total = 0.0;
    char* part = arg;
    for (int u = 0; u < 3; ++u) {
        if (marks[u] == nullptr) continue;
        *marks[u] = '\0';
        double value = 0.0;
        if (!conv.str2dbl(part, &value)) return false;
        total += value * scale[u];
        part = marks[u] + 1;
    }
    *seconds = total;
    return true;
}

// Tells an observer that the run pass begins and, on every way out, that it ends.
class RunPassNotice {
  public:
    explicit RunPassNotice(RunObserver* observer) : observer(observer) {
        if (observer != nullptr) observer->runPassBegins();
    }
    ~RunPassNotice() {
        if (observer != nullptr) observer->runPassEnds();
    }
    RunPassNotice(const RunPassNotice&) = delete;
    RunPassNotice& operator=(const RunPassNotice&) = delete;

  private:
    RunObserver* observer;
};

}  // namespace

bool FGen::parseProg(bool testMode) {
    if (progToken == nullptr || done) return true;
    RunPassNotice notice(testMode ? nullptr : observer);
    char line[kScratchSize];
    for (lc = 0; lc < lines && !done; ++lc) {
        statementLine = lc;
        std::strncpy(line, progToken[lc], sizeof line - 1);
        line[sizeof line - 1] = '\0';
        LineScanner scan(line);
        for (char* word = scan.nextWord(); word != nullptr && !done; word = scan.nextWord()) {
            switch (dispatch(word, scan, testMode)) {
                case Outcome::ok:
                    break;
                case Outcome::fault:
                    syntaxError(faultText);
                    return false;
                case Outcome::genFailed:
                    return false;
                case Outcome::exitRun:
                    return true;
            }
        }
    }
    gdi->clear();
    return true;
}

FGen::Outcome FGen::dispatch(char* word, LineScanner& scan, bool testMode) {
    using Statement = Outcome (FGen::*)(LineScanner&, bool);
    struct Entry {
        const char* keyword;
        Statement statement;
    };
    static const Entry table[] = {
        {"dwell", &FGen::stDwell},         {"cdwell", &FGen::stCdwell},
        {"pause", &FGen::stPause},         {"print", &FGen::stPrint},
        {"exit", &FGen::stExit},           {"program", &FGen::stProgram},
        {"wave", &FGen::stWave},           {"duty", &FGen::stDuty},
        {"__duty", &FGen::stRawDuty},      {"vduty", &FGen::stVduty},
        {"pulse", &FGen::stPulse},         {"backfreq", &FGen::stBackfreq},
        {"vbackfreq", &FGen::stVbackfreq}, {"vgate", &FGen::stVgate},
        {"vpulse", &FGen::stVgate},        {"offset", &FGen::stOffset},
        {"__offset", &FGen::stRawOffset},  {"fuzz", &FGen::stFuzz},
        {"converge", &FGen::stConverge},   {"sweep", &FGen::stSweep},
        {"repeat", &FGen::stRepeat},       {"end", &FGen::stEnd},
        {"label", &FGen::stLabel},         {"goto", &FGen::stGoto},
    };
    for (const Entry& entry : table) {
        if (std::strcmp(word, entry.keyword) == 0) return (this->*entry.statement)(scan, testMode);
    }
    return stFrequency(word, testMode);
}

FGen::Outcome FGen::fail(const char* text) {
    faultText = text;
    return Outcome::fault;
}

void FGen::noteEstimate(std::int64_t ms) {
    const std::int64_t sum = static_cast<std::int64_t>(totalTime) + ms;
    totalTime = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

FGen::Outcome FGen::stFrequency(char* word, bool testMode) {
    double f = 0.0;
    if (!wordToNumber(conv, word, &f)) return fail(word);
    if (f <= 0.0 || f > maxFreq[progChan]) return fail("Frequency out of range");
    if (testMode) {
        if (dwell > 0) noteEstimate(dwell);
        return Outcome::ok;
    }
    bool sent = true;
    if (fuzz != 0.0) {
        sent = fuzzWalk(f);
    } else if (converge != 0.0) {
        sent = convergeWalk(f);
    } else {
        sent = runSingle(f, dwell);
    }
    return sent ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stDwell(LineScanner& scan, bool) {
    char* arg = scan.nextArg(true);
    double seconds = 0.0;
    if (arg == nullptr || !parseDuration(conv, arg, &seconds)) return fail("dwell:syntax error");
    if (seconds < 0.001 || seconds > kMaxDwellSeconds) return fail("dwell:value out of range");
    dwell = static_cast<int>(seconds * 1000.0);
    return Outcome::ok;
}

FGen::Outcome FGen::stCdwell(LineScanner& scan, bool) {
    char* arg = scan.nextArg(true);
    double count = 0.0;
    if (arg == nullptr || !conv.str2dbl(arg, &count)) return fail("cdwell:syntax error");
    if (count < 1.0 || count > kMaxCycleCount) return fail("cdwell:value out of range");
    estimateTime = false;
    dwell = -static_cast<int>(count);
    return Outcome::ok;
}

FGen::Outcome FGen::stPause(LineScanner& scan, bool testMode) {
    char* arg = scan.nextArg(true);
    double seconds = 0.0;
    if (arg == nullptr || !conv.str2dbl(arg, &seconds)) return fail("pause:syntax error");
    if (testMode) return Outcome::ok;

    if (observer != nullptr) observer->pauseBegins(statementLine + 1, progChan);
    const double ms = seconds * 1000.0;
    const int millis = ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
    if (millis >= displayDelay) gdi->showFreq(progChan, "", "");
    if (!chanLow(1)) return Outcome::genFailed;
    msleep(millis);
    if (!constFreq(1, bFreq, bDuty)) return Outcome::genFailed;
    gdi->showStatus("running");
    return Outcome::ok;
}

FGen::Outcome FGen::stPrint(LineScanner& scan, bool testMode) {
    char* text = scan.rest();
    if (*text == '\0') return fail("print:syntax error");
    if (!testMode) gdi->showStatus(text);
    return Outcome::ok;
}

FGen::Outcome FGen::stExit(LineScanner&, bool testMode) {
    return testMode ? Outcome::ok : Outcome::exitRun;
}

FGen::Outcome FGen::stProgram(LineScanner& scan, bool testMode) {
    char* arg = scan.nextArg(true);
    if (arg == nullptr) return fail("program:syntax error");
    if (!isChannelName(arg)) return fail("program:invalid channel");
    gdi->showFreq(progChan, "", nullptr);
    progChan = arg[0] == 'a' ? 0 : 1;
    if (testMode) return Outcome::ok;

    if (!setDuty(progChan, 50, true)) return Outcome::genFailed;
    if (progChan == 1) {
        chanHigh(0);
        return Outcome::ok;
    }
    chanHigh(1);
    return setWave(wave, true) ? Outcome::ok : Outcome::genFailed;
}

FGen::Outcome FGen::stWave(LineScanner& scan, bool testMode) {
    char* channel = scan.nextArg(false);
    char* shape = scan.nextArg(true);
    if (channel == nullptr || shape == nullptr) return fail("wave:syntax error");
    if (std::strcmp(shape, "square") == 0) {
        wave = 1;
    } else if (std::strcmp(shape, "sine") == 0) {
        wave = 0;
    } else {
        return fail("wave:syntax error");
    }
    if (std::strcmp(channel, "a") != 0) return fail("wave:invalid channel");
    if (testMode) return Outcome::ok;
    return setWave(wave, true) ? Outcome::ok : Outcome::genFailed;
}
