// Numbers given as text on the command line. The options were once read with
// atol, which turns text that is no number into 0; these give the same value
// for every number and refuse everything else.
#pragma once

#include <stdint.h>

// Optional leading blanks, an optional sign, decimal digits, nothing after;
// the value must fit a long.
bool parse_decimal_long(const char *text, long *out);
// The same without a sign; the value must fit an unsigned long.
bool parse_decimal_ulong(const char *text, unsigned long *out);
// Decimal digits only (at least one); the value must fit a long. Sets *end
// to the first character after the digits; with end null nothing may follow.
bool parse_digits(const char *text, long *out, const char **end);
