#pragma once

// A sweep adds its step again and again, and every sum is rounded. Where a long stretch of a
// sweep lies beyond the channel's limit, these functions find where it comes back in range
// without adding the step once for every frequency in between, and bit for bit where the
// step-by-step additions would have arrived.

// The first of x, x + delta, (x + delta) + delta, ... that is at or below `limit`; or, if the
// additions stop changing the value before that, the value where they stop. `delta` must be
// negative. The work grows with the binary exponents crossed, not with the steps passed over.
double firstStepAtOrBelow(double x, double delta, double limit);
