/*
 * Parses command-line numbers strictly, writing the result only on success. Two parsers check the
 * first digit themselves and leave conversion and range to the C library; the third accumulates
 * digits by hand.
 */
#include "host/number_text.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

namespace {

const char *skip_space(const char *text) {
    while (isspace((unsigned char)*text)) text++;
    return text;
}

} // namespace

bool parse_decimal_long(const char *text, long *out) {
    if (!text) return false;
    const char *p = skip_space(text);
    const char *digits = (*p == '+' || *p == '-') ? p + 1 : p;
    // Without this test strtol would report 0 for text holding no digits.
    if (!isdigit((unsigned char)*digits)) return false;
    char *end = nullptr;
    errno = 0;
    const long value = strtol(p, &end, 10);
    if (errno != 0 || *end != 0) return false;
    *out = value;
    return true;
}

bool parse_decimal_ulong(const char *text, unsigned long *out) {
    if (!text) return false;
    const char *p = skip_space(text);
    const char *digits = *p == '+' ? p + 1 : p;
    // strtoul accepts a minus and negates the value, so "-1" must be stopped here.
    if (!isdigit((unsigned char)*digits)) return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long value = strtoul(p, &end, 10);
    if (errno != 0 || *end != 0) return false;
    *out = value;
    return true;
}

bool parse_digits(const char *text, long *out, const char **end) {
    if (!text || !isdigit((unsigned char)*text)) return false;
    long value = 0;
    const char *p = text;
    for (; isdigit((unsigned char)*p); p++) {
        const int digit = *p - '0';
        // Tested before multiplying, so nothing overflows: with LONG_MAX 2147483647, value
        // 214748364 accepts digit 7 but refuses 8.
        if (value > (LONG_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (end)
        *end = p;
    else if (*p != 0)
        return false;
    *out = value;
    return true;
}
