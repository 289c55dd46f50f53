#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "Clock.h"
#include "Convert.h"
#include "DevIO.h"
#include "Hash.h"
#include "RunFlag.h"
#include "RunObserver.h"
#include "UI.h"
#include "ZeltCommon.h"

// The engine of one run: checks a frequency program, then plays it on the generator.
// RunControls runs myRun() on a thread it owns and joins; tests may call myRun() directly.
//
// Source files: FGen.cpp (construction, identification constants, run sequence),
// FGenText.cpp (text preparation, error report), FGenParse.cpp (interpreter loop and the
// core statements), FGenGenerator.cpp (frequency, duty, offset, wave commands),
// FGenWait.cpp (timed waiting), FGenChannelStatements.cpp, FGenShaping.cpp and
// FGenControlFlow.cpp (the remaining statements), FGenCheck.cpp (check pass alone, and the
// refusal of a loop without time right after the check pass).
class FGen {
  public:
    FGen(DevIO* i_dio, const char* i_prog, UI* igdi, Clock* clock = &SystemClock::instance());
    // The text with its length: a NUL byte in it is a fault of the program, not its end.
    FGen(DevIO* i_dio, const std::string& i_prog, UI* igdi,
         Clock* clock = &SystemClock::instance());
    ~FGen();
    FGen(const FGen&) = delete;
    FGen& operator=(const FGen&) = delete;

    void setRunning(RunFlag* in_running);
    // Without an identified generator the run ends with a report instead of playing to nowhere
    // (the terminal runner); the window keeps playing, as it always has.
    void setRequireGenerator(bool required) { requireGenerator = required; }
    void myRun();
    // The link failed during the run (lost, stalled) or no generator answered when one was
    // required; the report is on the error page.
    bool generatorFailed() const { return linkLost || unidentified; }

    // --- check pass only (FGenCheck.cpp), for zelt-run --check: prepares the text and runs
    // the check pass; sends nothing. False with the error report in *report.
    bool checkProgram(std::string* report, int* totalMs, bool* estimate);

    // After the check pass, a program with a goto is searched for a loop in which no time
    // passes (LoopWithoutTime.h) and refused; the dry run, which finds such loops as it plays,
    // switches the search off for its own engine. Set before myRun.
    void setLoopSearch(bool on) { loopSearch = on; }
    // Reports a loop without time closed by the goto on `line` (0-based) and ends the run.
    void refuseLoopWithoutTime(std::uint32_t line);

    // Told of steps, pauses, jumps and faults as they happen; null (the default) for none.
    // Set before myRun.
    void setObserver(RunObserver* watcher) { observer = watcher; }
    // The check pass's estimate of the run pass, once it has run: milliseconds, and whether
    // the program has one at all.
    int estimatedTime() const { return totalTime; }
    bool hasEstimate() const { return estimateTime; }

    // Written by the window's run controls (under RunFlag::lock), read by the engine.
    std::atomic<bool> done{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> skip{false};
    std::atomic<bool> pause{false};
    // Cuts the engine's current wait short, so a changed flag acts at once.
    void wake() { wakeup.notify(); }

  private:
    friend struct FGenTestPeer;  // tests reach the generator operations and statements

    // Result of one statement.
    enum class Outcome { ok, fault, genFailed, exitRun };
    struct repeatStkEntry {
        std::uint32_t count;
        std::uint32_t line;
    };

    // --- construction and identification (FGen.cpp)
    void myInit(const char* i_prog);
    bool setXtal();

    // --- program text (FGenText.cpp)
    void prepareText();  // lower-case, split into lines, strip comments
    char* toLowerCase(char* str);
    void splitTokens();
    void stripComments();
    void syntaxError(const char* str);

    // --- interpreter (FGenParse.cpp)
    bool parseProg(bool testMode);
    Outcome dispatch(char* word, class LineScanner& scan, bool testMode);
    Outcome fail(const char* faultText);  // stores the fault text, returns Outcome::fault
    Outcome stFrequency(char* word, bool testMode);
    Outcome stDwell(LineScanner& scan, bool testMode);
    Outcome stCdwell(LineScanner& scan, bool testMode);
    Outcome stPause(LineScanner& scan, bool testMode);
    Outcome stPrint(LineScanner& scan, bool testMode);
    Outcome stExit(LineScanner& scan, bool testMode);
    Outcome stProgram(LineScanner& scan, bool testMode);
    Outcome stWave(LineScanner& scan, bool testMode);

    // --- channel, duty and offset statements (FGenChannelStatements.cpp)
    Outcome stPulse(LineScanner& scan, bool testMode);
    Outcome stBackfreq(LineScanner& scan, bool testMode);
    Outcome stVbackfreq(LineScanner& scan, bool testMode);
    Outcome stVgate(LineScanner& scan, bool testMode);  // vgate and vpulse
    Outcome stDuty(LineScanner& scan, bool testMode);
    Outcome stRawDuty(LineScanner& scan, bool testMode);  // __duty
    Outcome stVduty(LineScanner& scan, bool testMode);
    Outcome stOffset(LineScanner& scan, bool testMode);
    Outcome stRawOffset(LineScanner& scan, bool testMode);  // __offset

    // --- frequency shaping (FGenShaping.cpp)
    Outcome stFuzz(LineScanner& scan, bool testMode);
    Outcome stConverge(LineScanner& scan, bool testMode);
    Outcome stSweep(LineScanner& scan, bool testMode);
    bool fuzzWalk(double f);
    bool convergeWalk(double f);

    // --- control flow (FGenControlFlow.cpp)
    Outcome stRepeat(LineScanner& scan, bool testMode);
    Outcome stEnd(LineScanner& scan, bool testMode);
    Outcome stLabel(LineScanner& scan, bool testMode);
    Outcome stGoto(LineScanner& scan, bool testMode);
    void paceJump();  // keeps a loop without waits stoppable and light on the processor

    // --- generator operations (FGenGenerator.cpp); false only when a send failed
    bool constFreq(int channel, double freq, double inDuty);
    bool runSingle(double inFreq, int inDwell);
    bool runFreq(double inFreq);
    bool setDuty(int channel, double tmpDuty, bool iconvert);
    bool setWave(int inWave, bool show);
    bool setOffset(double tmpOffset, bool adjust);
    bool chanLow(int chan);
    bool chanHigh(int chan);
    bool reset();
    bool send(const u8* bytes, int count);  // writeDevice of a command; true when sent
    void generatorLost();                   // a send failed: the run ends

    // --- timed waiting (FGenWait.cpp)
    void msleep(int millis);
    void millis2HourStr(int millis, char* str);
    void justSleep(unsigned long millis);

    // The engine's fields.
    bool paused;
    UI* gdi;
    double calDutyA;
    double bDuty;
    double sinTable[128];
    int dwell;
    int totalTime;
    int elapsedTime;
    int nextTime;
    bool estimateTime;
    int displayDelay;
    std::uint32_t N;
    std::uint32_t lc;
    std::uint32_t lines;
    int device;
    std::uint32_t maxLines;
    int progChan;
    double offset;
    double fuzz;
    double fuzzStep;
    double converge;
    double convergeStep;
    double bFreq;
    double nw;
    double Nw;
    double xtal;
    double pXtal;
    double nwx;
    double Nwx;
    double maxFreq[3];
    double vDutyM;
    double vDutyB;
    double vGateM;
    double vGateB;
    double vGateDuty;
    double xtals[4];
    double pXtals[4];
    int repeatStkPtr;
    repeatStkEntry repeatStack[25];
    int wave;
    char msg[80];
    DevIO* sio;
    Convert conv;
    char* prog;
    char** progToken;
    HashTable* labels;
    RunFlag* running;

    // The wait's clock, and where a wait may start counting from so
    // that consecutive waits keep to the program's clock (FGenWait.cpp).
    Clock* clock;
    Wakeup wakeup;
    std::int64_t waitAnchorUs;
    bool waitAnchorValid;
    const char* faultText;  // fault of the statement that failed
    // Jumps since the last wait, and the clock at the latest jump (FGenControlFlow.cpp).
    std::uint32_t jumpsWithoutWait = 0;
    std::int64_t lastJumpUs = 0;
    RunObserver* observer = nullptr;
    // The line whose statements are being read; lc moves on at a jump before the line's
    // remaining statements run.
    std::uint32_t statementLine = 0;
    FlowState flowAt(std::uint32_t column) const;

    // Engine-internal helpers and state.
    bool tooManyLines;  // the text had more lines than the line array holds
    bool requireGenerator = false;
    bool linkLost = false;
    std::uint32_t lostAtLine = 0;  // the line being played when the link failed
    bool unidentified = false;
    void reportGeneratorFault(bool duringRun);
    std::int64_t nulLine = -1;  // line of the text's first NUL byte; -1 when it has none
    void copyText(const char* text, std::size_t length);
    bool textAccepted();  // false with the report made for a text that cannot be run
    // The text as it was given (the engine's own copy is cut into lines and lower-cased).
    std::string source;
    bool loopSearch = true;
    bool hasGoto = false;  // the check pass met a goto: only then can the program loop for ever
    bool refusesLoopWithoutTime();  // true with the report made
    // Text and label table for a pass; false when the text is refused (report made).
    bool prepareProgram();
    void startState();
    void restingState();
    void finishRun();
    bool isModelD() const { return device >= 4; }
    std::uint32_t wordA(double freq) const;  // channel A tuning word as its payload holds it
    std::uint32_t wordB(double freq) const;
    bool sendFreqA(std::uint32_t n);
    bool sendFreqB(std::uint32_t n);
    bool sendByteCommand(char letter, u8 value);
    void showWaveName(int inWave);
    void showStep(double inFreq, int inDwell);
    void showTimeDisplay(std::int64_t programTimeMs);
    void noteEstimate(std::int64_t ms);  // adds to totalTime, saturating
};
