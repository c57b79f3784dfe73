// A value the optimiser cannot see through. Tables built once at run time
// with the maths library (volume curves, the FM synthesiser's log and
// exponent tables) pass their arguments through it, so every compiler calls
// the same library functions instead of folding some calls into constants
// with its own rounding: the tables, and the samples made from them, are the
// same bits under every build.
#pragma once

static inline double runtime_double(double x) {
    volatile double v = x;
    return v;
}
