#include <climits>
#include <cmath>
#include <cstring>

#include "FGen.h"
#include "LineScanner.h"
#include "SweepSteps.h"

namespace {

struct ShapingArgs {
    double amount;
    double step;
    bool percent;
};

enum class ShapingCheck { ok, syntaxError, outOfRange };

// The amount (optionally ending in '%') and the step shared by fuzz and converge.
ShapingCheck readShapingArgs(LineScanner& scan, Convert& conv, ShapingArgs* args) {
    char* amount = scan.nextArg(false);
    char* step = amount != nullptr ? scan.nextArg(true) : nullptr;
    if (amount == nullptr || step == nullptr) return ShapingCheck::syntaxError;
    const std::size_t length = std::strlen(amount);
    args->percent = length > 1 && amount[length - 1] == '%';
    if (args->percent) amount[length - 1] = '\0';
    if (!conv.str2dbl(amount, &args->amount) || !conv.str2dbl(step, &args->step)) {
        return ShapingCheck::syntaxError;
    }
    if (!args->percent && args->step > 2 * args->amount) return ShapingCheck::outOfRange;
    return ShapingCheck::ok;
}

// Negative settings hold a percentage of the frequency.
double halfWidth(double setting, double f) {
    return setting > 0 ? setting : f * setting / -100;
}

// Whole steps of a walk, kept within int so that the dwell division stays defined.
long long stepCount(double span, double step, double rounding) {
    const double count = span / step + rounding;
    if (!(count >= 0)) return 0;
    if (count >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<long long>(count);
}

}  // namespace

FGen::Outcome FGen::stFuzz(LineScanner& scan, bool testMode) {
    ShapingArgs args;
    const ShapingCheck check = readShapingArgs(scan, conv, &args);
    if (check == ShapingCheck::syntaxError) return fail("fuzz:syntax error");
    // A band walked in steps of 0 would never get past its lowest frequency.
    if (check == ShapingCheck::outOfRange || (args.amount != 0 && args.step == 0)) {
        return fail("fuzz:value out of range");
    }
    if (testMode) return Outcome::ok;
    if (args.amount != 0) converge = 0;
    fuzz = args.percent ? -args.amount : args.amount;
    fuzzStep = args.step;
    return Outcome::ok;
}

FGen::Outcome FGen::stConverge(LineScanner& scan, bool testMode) {
    ShapingArgs args;
    const ShapingCheck check = readShapingArgs(scan, conv, &args);
    if (check == ShapingCheck::syntaxError) return fail("converge:syntax error");
    if (check == ShapingCheck::outOfRange) return fail("converge:value out of range");
    if (testMode) return Outcome::ok;
    if (args.amount != 0) fuzz = 0;
    converge = args.percent ? -args.amount : args.amount;
    convergeStep = args.step;
    return Outcome::ok;
}

bool FGen::fuzzWalk(double f) {
    const double t = halfWidth(fuzz, f);
    const double low = f - t > 0 ? f - t : 0;
    const double high = f + t;
    const long long steps = stepCount(high - low, fuzzStep, 0);  // fuzz refuses a step of 0
    // A band narrower than one step plays only its lowest frequency, for the whole dwell.
    const int stepDwell = static_cast<int>(dwell / (steps != 0 ? steps : 1));
    for (double x = low; x <= f + t && !done; x += fuzzStep) {
        if (x > maxFreq[progChan]) break;  // the rest of the band is beyond the limit too
        if (!runSingle(x, stepDwell)) return false;
        if (x + fuzzStep == x) break;  // a step lost in the frequency's precision
    }
    gdi->showFreq(progChan, " ", " ");
    return true;
}

bool FGen::convergeWalk(double f) {
    const double t = halfWidth(converge, f);
    // Without a whole step the frequency itself fills the dwell.
    const long long steps = convergeStep > 0 ? stepCount(t, convergeStep, 0.5) : 0;
    const int stepDwell = static_cast<int>(dwell / (2 * steps + 1));
    const double low = f - t;
    const double high = f + t;
    // Steps on both sides beyond the range are passed over at once.
    long long i = firstConvergeStepInRange(low, high, convergeStep, steps, maxFreq[progChan]);
    double previousLow = i > 0 ? low + static_cast<double>(i - 1) * convergeStep : NAN;
    for (; i < steps && !done; ++i) {
        const double lowStep = low + static_cast<double>(i) * convergeStep;
        if (lowStep == previousLow) break;  // a step lost in the frequency's precision
        previousLow = lowStep;
        if (!runSingle(lowStep, stepDwell)) return false;
        if (!runSingle(high - static_cast<double>(i) * convergeStep, stepDwell)) return false;
    }
    if (!runSingle(f, stepDwell)) return false;
    gdi->showFreq(progChan, " ", " ");
    return true;
}

FGen::Outcome FGen::stSweep(LineScanner& scan, bool testMode) {
    double start, end, step;
    char* startArg = scan.nextArg(false);
    char* endArg = startArg != nullptr ? scan.nextArg(false) : nullptr;
    char* stepArg = endArg != nullptr ? scan.nextArg(true) : nullptr;
    if (stepArg == nullptr || !conv.str2dbl(startArg, &start) || !conv.str2dbl(endArg, &end) ||
        !conv.str2dbl(stepArg, &step)) {
        return fail("sweep:syntax error");
    }
    if (step == 0) return fail("sweep:value out of range");
    if (testMode) {
        if (dwell > 0) {
            // Capped before the conversion: a fine step over a wide range overflows any integer.
            const double length = std::fmin((std::fabs(end - start) / step + 1) * dwell, INT_MAX);
            noteEstimate(static_cast<std::int64_t>(length));
        }
        return Outcome::ok;
    }
    // The 0.001 Hz tolerance keeps the end frequency when decimal steps add up just past it.
    const bool upwards = end >= start;
    const double delta = upwards ? step : -step;
    const double limit = maxFreq[progChan];
    double x = start;
    while ((upwards ? x <= end + 0.001 : x >= end - 0.001) && !done) {
        if (x > limit) {
            // Steps beyond the limit are not played; passing them one by one could take days.
            if (upwards) break;
            x = firstStepAtOrBelow(x, delta, limit);
            if (x > limit) break;  // the step is lost in the frequency's precision up there
            continue;
        }
        if (!runSingle(x, dwell)) return Outcome::genFailed;
        if (x + delta == x) break;  // a step lost in the frequency's precision
        x += delta;
    }
    gdi->showFreq(progChan, " ", " ");
    return Outcome::ok;
}
