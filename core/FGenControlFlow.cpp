#include <cstring>
#include <thread>

#include "FGen.h"
#include "LineScanner.h"

namespace {
// A tight loop sleeps briefly after this many jumps in a row without any wait in between.
constexpr std::uint32_t jumpsBeforeRest = 1000;
constexpr std::int64_t restUs = 1000;
}  // namespace

FGen::Outcome FGen::stRepeat(LineScanner& scan, bool /*testMode*/) {
    char* arg = scan.nextArg(true);
    double count;
    if (arg == nullptr || !conv.str2dbl(arg, &count)) return fail("repeat:syntax error");
    if (count < 1 || count > 4294967295.0) return fail("repeat:invalid number");
    if (repeatStkPtr > 23) return fail("repeat:too many levels");
    ++repeatStkPtr;
    repeatStack[repeatStkPtr].count = static_cast<std::uint32_t>(count);
    repeatStack[repeatStkPtr].line = lc;
    return Outcome::ok;
}

FGen::Outcome FGen::stEnd(LineScanner& scan, bool testMode) {
    char* arg = scan.nextArg(true);
    if (arg == nullptr || std::strcmp(arg, "repeat") != 0) return fail("end:syntax error");
    if (repeatStkPtr < 0) return fail("end:missing repeat");
    estimateTime = false;
    repeatStkEntry& top = repeatStack[repeatStkPtr];
    if (testMode || top.count <= 1) {
        --repeatStkPtr;
        return Outcome::ok;
    }
    --top.count;
    lc = top.line;
    paceJump();
    return Outcome::ok;
}

FGen::Outcome FGen::stLabel(LineScanner& scan, bool testMode) {
    char* name = scan.nextArg(true);
    if (!testMode) return Outcome::ok;  // labels were registered by the check pass
    if (name == nullptr) return fail("label:syntax error");
    // A name used again is bound to the later line.
    if (labels != nullptr) labels->insert(name, static_cast<int>(lc));
    return Outcome::ok;
}

FGen::Outcome FGen::stGoto(LineScanner& scan, bool testMode) {
    char* name = scan.nextArg(true);
    if (name == nullptr) return fail("goto:syntax error");
    estimateTime = false;
    if (testMode) {
        hasGoto = true;
        return Outcome::ok;
    }
    const int target = labels != nullptr ? labels->lookup(name) : -1;
    if (target < 0 || static_cast<std::uint32_t>(target) >= lines) {
        return fail("label does not exist");
    }
    if (observer != nullptr) observer->jumped(flowAt(scan.offset()));
    lc = static_cast<std::uint32_t>(target);
    paceJump();
    return Outcome::ok;
}

FlowState FGen::flowAt(std::uint32_t column) const {
    FlowState state;
    state.line = statementLine;  // lc may have moved already, at an end repeat on this line
    state.column = column;
    state.channel = progChan;
    state.depth = repeatStkPtr + 1;
    for (int i = 0; i < state.depth; ++i) {
        state.counts[i] = repeatStack[i].count;
        state.lines[i] = repeatStack[i].line;
    }
    return state;
}

void FGen::paceJump() {
    // Other threads need a turn only when the loop runs on real time.
    if (!clock->passesInstantly()) std::this_thread::yield();
    // Any wait since the previous jump moved the clock on by at least a millisecond.
    const std::int64_t now = clock->nowUs();
    if (now - lastJumpUs >= restUs) jumpsWithoutWait = 0;
    if (++jumpsWithoutWait >= jumpsBeforeRest) {
        clock->sleepUs(restUs);
        jumpsWithoutWait = 0;
    }
    lastJumpUs = clock->nowUs();
}
