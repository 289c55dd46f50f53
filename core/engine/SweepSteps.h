#pragma once

// A sweep adds its step again and again, and every sum is rounded. Where a long stretch of a
// sweep lies beyond the channel's limit, these functions find where it comes back in range
// without adding the step once for every frequency in between, and bit for bit where the
// step-by-step additions would have arrived.

// The first of x, x + delta, (x + delta) + delta, ... that is at or below `limit`; or, if the
// additions stop changing the value before that, the value where they stop. `delta` must be
// negative. The work grows with the binary exponents crossed, not with the steps passed over.
double firstStepAtOrBelow(double x, double delta, double limit);

// A convergence walk plays low + i × step, then high − i × step, for i = 0, 1, ... count − 1,
// playing only what lies from 0 to `limit`, and ends early where low + i × step stops changing.
// Returns the i at which the walk may begin instead of 0: none of the i before it plays
// anything, and none of them would have ended the walk. `count` when no i plays anything.
long long firstConvergeStepInRange(double low, double high, double step, long long count,
                                   double limit);
