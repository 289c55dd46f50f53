#include "FGen.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr double kTwoTo24 = 16777216.0;
constexpr double kTwoTo29 = 536870912.0;
constexpr double kTwoTo32 = 4294967296.0;
constexpr double kModelDMaxFreqA = 72000000.0;
constexpr double kMaxFreqB = 50000.0;
constexpr int kLabelBuckets = 50;
constexpr int kIdentifyAttempts = 3;

// Index into a three-entry clock table; anything out of range picks the last entry.
int clockIndex(int code) {
    return code >= 0 && code <= 2 ? code : 2;
}

}  // namespace

FGen::FGen(DevIO* i_dio, const char* i_prog, UI* igdi, Clock* inClock)
    : gdi(igdi), prog(nullptr), clock(inClock) {
    myInit(i_prog);
    sio = i_dio;
    setXtal();
}

FGen::~FGen() {
    // Normally finishRun has released these; an engine deleted without a run still owns them.
    std::free(prog);
    delete[] progToken;
    if (labels != nullptr) {
        labels->free_table();
        delete labels;
    }
}

void FGen::setRunning(RunFlag* in_running) {
    running = in_running;
}

void FGen::myInit(const char* i_prog) {
    paused = false;
    calDutyA = 0.0;
    bDuty = 0.0;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 128; ++i) sinTable[i] = std::cos(pi * i / 127.0);
    dwell = 180000;
    totalTime = 0;
    elapsedTime = 0;
    nextTime = 0;
    estimateTime = true;
    displayDelay = 500;
    lc = 0;
    lines = 0;
    device = 4;
    maxLines = 10000;
    progChan = 0;
    offset = 0.0;
    fuzz = 0.0;
    fuzzStep = 0.1;
    converge = 0.0;
    convergeStep = 0.1;
    bFreq = 0.0;
    nw = kTwoTo24;
    Nw = kTwoTo29;
    xtal = 50000000.0;
    pXtal = 800000.0;
    nwx = nw / pXtal;
    Nwx = Nw / xtal;
    vDutyM = 0.0;
    vDutyB = 50.0;
    vGateM = 0.0;
    vGateB = 0.0;
    vGateDuty = 50.0;
    xtals[0] = 5000000.0;
    xtals[1] = 50000000.0;
    xtals[2] = 180000000.0;
    xtals[3] = 0.0;
    pXtals[0] = 800000.0;
    pXtals[1] = 1600000.0;
    pXtals[2] = 16000000.0 / 11.0;
    pXtals[3] = 0.0;
    repeatStkPtr = -1;
    wave = 1;
    msg[0] = '\0';
    sio = nullptr;
    progToken = nullptr;
    labels = nullptr;
    running = nullptr;
    done = false;
    hold = false;
    skip = false;
    pause = false;
    waitAnchorUs = 0;
    waitAnchorValid = false;
    faultText = "";
    tooManyLines = false;

    std::free(prog);
    prog = nullptr;
    if (i_prog != nullptr) copyText(i_prog, std::strlen(i_prog));
}

bool FGen::setXtal() {
    bool res = true;
    sio->reset();
    bool identified = false;
    for (int attempt = 0; attempt < kIdentifyAttempts && !identified; ++attempt) {
        identified = sio->readID();
    }
    if (!identified) {
        res = false;
        gdi->errMsg("Device not found");
    }
    xtal = xtals[clockIndex(sio->X)];
    pXtal = pXtals[clockIndex(sio->x)];
    device = sio->device;
    maxFreq[1] = kMaxFreqB;
    // The full scale follows the model of this identification, so that a generator that
    // answers only now does not keep the scale of the one assumed before.
    Nw = isModelD() ? kTwoTo32 : kTwoTo29;
    maxFreq[0] = isModelD() ? kModelDMaxFreqA : xtal / Nw * kTwoTo24;
    Nwx = Nw / xtal;
    nwx = nw / pXtal;
    return res;
}

void FGen::myRun() {
    progChan = 0;
    lines = 0;
    gdi->clear();
    if (!setXtal() && requireGenerator) {
        unidentified = true;
        reportGeneratorFault(false);
    } else if (prepareProgram() && parseProg(true) && !refusesLoopWithoutTime()) {
        startState();
        parseProg(false);
        restingState();
        if (linkLost) reportGeneratorFault(true);
    }
    finishRun();
}

void FGen::reportGeneratorFault(bool duringRun) {
    std::string report = "ERROR: " + sio->failureText();
    if (duringRun && progToken != nullptr && lostAtLine < lines) {
        report += "\nwhile playing line " + std::to_string(lostAtLine + 1) + ":\n   " +
                  progToken[lostAtLine];
    }
    gdi->syntaxError(report.c_str());
    gdi->showStatus(linkLost ? "stopped: generator lost" : "stopped: no generator");
}

bool FGen::prepareProgram() {
    prepareText();
    labels = new HashTable(kLabelBuckets);
    if (labels->size != kLabelBuckets) syntaxError("not 50");
    return textAccepted();
}

void FGen::startState() {
    reset();
    setWave(1, true);
    progChan = 0;
    vGateM = 0.0;
    vGateB = 0.0;
    vGateDuty = 50.0;
    runSingle(0.0, 1);
    bDuty = 50.0;
    setDuty(progChan, 50, true);
    setDuty(1, bDuty, true);
    offset = 100.0;
    setOffset(0, false);
    gdi->showStatus("running");
    chanHigh(1);
}

void FGen::restingState() {
    gdi->showFreq(0, "", nullptr);
    gdi->showFreq(1, "", nullptr);
    gdi->showStatus("stopped");
    reset();
    chanLow(1);
    setOffset(0, false);
}

void FGen::finishRun() {
    done = true;
    sio->close();
    std::free(prog);
    prog = nullptr;
    delete[] progToken;
    progToken = nullptr;
    if (labels != nullptr) {
        labels->free_table();
        delete labels;
        labels = nullptr;
    }
    if (running != nullptr) {
        std::lock_guard<std::mutex> guard(running->lock);
        running->running = false;
    }
    gdi->doneRun();
}
