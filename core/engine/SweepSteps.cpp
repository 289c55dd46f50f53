#include "engine/SweepSteps.h"

#include <cmath>

namespace {

constexpr int kMantissaBits = 52;

// From x, a sum that just came out of an addition, moves on by whole steps while the sums
// stay in x's binade and above `limit`, and returns the last of them.
//
// Within one binade the doubles are the multiples of one spacing u. Adding delta to a multiple
// of u and rounding to the nearest multiple of u moves it by the same amount every time: delta
// rounded to a multiple of u. The one exception is a delta halfway between two multiples, where
// the tie goes to the neighbour with an even last bit; a sum that came out of such a tie is
// even already, and from an even value that choice is the same every time too.
double leapWithinBinade(double x, double delta, double limit) {
    if (!std::isnormal(x)) return x;
    const int exponent = std::ilogb(x);
    const double bottom = std::ldexp(1.0, exponent);
    const double spacing = std::ldexp(1.0, exponent - kMantissaBits);
    const double next = x + delta;
    if (next < bottom || next == x) return x;
    const double move = next - x;  // exact: both are multiples of the spacing in this binade
    // A sum whose exact value falls below bottom is rounded on a finer grid, so every member
    // reached by a leap keeps one spacing above bottom; |delta - move| is at most half of one.
    const double floor = std::fmax(limit, bottom + spacing);
    if (!(x + move > floor)) return x;
    // One step short of the estimate, so that rounding in the division cannot overshoot.
    double steps = std::floor((x - floor) / -move) - 1;
    if (steps < 1) return x;
    double landed = x + steps * move;  // exact: a multiple of the spacing within the binade
    while (steps >= 1 && !(landed > floor)) {
        steps -= 1;
        landed = x + steps * move;
    }
    return steps >= 1 ? landed : x;
}

}  // namespace

double firstStepAtOrBelow(double x, double delta, double limit) {
    while (x > limit) {
        const double next = x + delta;
        if (next == x) return x;
        x = next;
        if (x <= limit) return x;
        x = leapWithinBinade(x, delta, limit);
    }
    return x;
}

long long firstConvergeStepInRange(double low, double high, double step, long long count,
                                   double limit) {
    if (!(step > 0) || count <= 0) return 0;
    // Each side moves one way only, so "either side in range" turns true once and stays true.
    auto inRange = [&](long long i) {
        const double offset = static_cast<double>(i) * step;
        return low + offset >= 0 || high - offset <= limit;
    };
    long long below = 0;  // the first i in range lies in [below, above]
    long long above = count;
    while (below < above) {
        const long long middle = below + (above - below) / 2;
        if (inRange(middle)) {
            above = middle;
        } else {
            below = middle + 1;
        }
    }
    if (below == count) return count;  // nothing plays, so where the walk would end is moot
    // Out of range, the low side is negative and above low, so its sums stay within |low|; a
    // step wider than two spacings there changes every one of them, and the walk cannot end.
    const double magnitude = 2 * (std::fabs(low) + step);
    const double spacing = std::ldexp(1.0, std::ilogb(magnitude) - kMantissaBits);
    return step > 2 * spacing ? below : 0;
}
