/*
 * Reads single fields out of a line of JSON by text search, and quotes text for output, without
 * building a tree or allocating memory. The typed readers share json_find_field, which returns a
 * pointer to the start of the value, and each then interprets the characters found there. String
 * values go through a decoder that writes whole characters into the caller's buffer and fails when
 * one does not fit. Nothing checks that the line as a whole is valid JSON.
 */
#include "host/json_line.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

const char *skip_blanks(const char *p) {
    while (is_blank(*p)) p++;
    return p;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p, or -1.
long hex4(const char *p) {
    long value = 0;
    for (int i = 0; i < 4; i++) {
        const int digit = hex_digit(p[i]);
        // Stops at the first character that is no digit, the terminator included, so a short
        // escape is not read past its end.
        if (digit < 0) return -1;
        value = value << 4 | digit;
    }
    return value;
}

// Appends `length` bytes when they fit below capacity - 1.
bool put(char *out, size_t capacity, size_t *used, const char *bytes, size_t length) {
    // The spare byte is for the terminator. Nothing is copied unless all of it fits, so a
    // multi-byte character is never cut. Capacity must be at least 1, or the subtraction would
    // wrap around.
    if (*used + length > capacity - 1) return false;
    memcpy(out + *used, bytes, length);
    *used += length;
    return true;
}

// The UTF-8 bytes of a code point (1 to 4).
size_t utf8(unsigned long code, char *out) {
    if (code < 0x80) {
        out[0] = (char)code;
        return 1;
    }
    // 0xE9 becomes C3 A9: the top bits go into the first byte and the low six into the second.
    if (code < 0x800) {
        out[0] = (char)(0xC0 | code >> 6);
        out[1] = (char)(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = (char)(0xE0 | code >> 12);
        out[1] = (char)(0x80 | (code >> 6 & 0x3F));
        out[2] = (char)(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | code >> 18);
    out[1] = (char)(0x80 | (code >> 12 & 0x3F));
    out[2] = (char)(0x80 | (code >> 6 & 0x3F));
    out[3] = (char)(0x80 | (code & 0x3F));
    return 4;
}

// A \u escape at p (just after the backslash and the u): the code point and
// how many characters it took, or false for \u0000, a lone surrogate or
// missing digits.
bool unicode_escape(const char *p, unsigned long *code, size_t *taken) {
    const long first = hex4(p);
    if (first <= 0) return false;
    if (first >= 0xDC00 && first <= 0xDFFF) return false;
    // A high surrogate needs a low one right behind it. D83D with DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and takes 4 + 2 + 4 = 10 characters.
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (p[4] != '\\' || p[5] != 'u') return false;
        const long second = hex4(p + 6);
        if (second < 0xDC00 || second > 0xDFFF) return false;
        *code =
            0x10000 + ((unsigned long)(first - 0xD800) << 10) + (unsigned long)(second - 0xDC00);
        *taken = 10;
        return true;
    }
    *code = (unsigned long)first;
    *taken = 4;
    return true;
}

} // namespace

const char *json_find_field(const char *line, const char *name) {
    if (!line || !name) return nullptr;
    const size_t length = strlen(name);
    for (const char *p = strchr(line, '"'); p; p = strchr(p + 1, '"')) {
        // Testing the closing quote keeps "id" from matching "idx". After a full strncmp match the
        // line is at least that long, so the next character can be read.
        if (strncmp(p + 1, name, length) != 0 || p[1 + length] != '"') continue;
        const char *after = skip_blanks(p + 2 + length);
        // Without a colon the match was a value, and the search goes on. In {"a":"id","id":5} the
        // first "id" is passed over this way.
        if (*after == ':') return skip_blanks(after + 1);
    }
    return nullptr;
}

bool json_has_field(const char *line, const char *name) {
    return json_find_field(line, name) != nullptr;
}

bool json_get_int(const char *line, const char *name, int64_t *out) {
    const char *value = json_find_field(line, name);
    if (!value) return false;
    if (*value == '"') value++;
    // strtoll would skip white space and take a sign first; the digits must
    // follow at once (a sign aside).
    const char *digits = value + (*value == '-' || *value == '+');
    if (*digits < '0' || *digits > '9') return false;
    char *end = nullptr;
    errno = 0;
    // Base 0 reads the prefix: 0x1F is 31 and 010 is 8. Text after the digits is ignored, so 12abc
    // gives 12.
    const long long number = strtoll(value, &end, 0);
    if (end == value) return false;
    *out = (int64_t)number; // ERANGE leaves LLONG_MIN or LLONG_MAX
    return true;
}

bool json_get_bool(const char *line, const char *name, bool *out) {
    const char *value = json_find_field(line, name);
    if (!value) return false;
    // Just the beginning is compared, so 10 also counts as true. A quoted "true" starts with a
    // quote and matches neither test.
    if (strncmp(value, "true", 4) == 0 || *value == '1') {
        *out = true;
        return true;
    }
    if (strncmp(value, "false", 5) == 0 || *value == '0') {
        *out = false;
        return true;
    }
    return false;
}

bool json_read_string(const char *text, char *out, size_t capacity) {
    if (!out || capacity == 0) return false;
    out[0] = 0;
    size_t used = 0;
    const char *p = text;
    while (*p && *p != '"') {
        char bytes[4];
        size_t length = 1;
        // A backslash at the very end of the text has nothing to escape and is copied as it is.
        if (*p == '\\' && p[1]) {
            p++;
            switch (*p) {
            case 'n': bytes[0] = '\n'; break;
            case 't': bytes[0] = '\t'; break;
            case 'r': bytes[0] = '\r'; break;
            case 'b': bytes[0] = '\b'; break;
            case 'f': bytes[0] = '\f'; break;
            case 'u': {
                unsigned long code = 0;
                size_t taken = 0;
                if (!unicode_escape(p + 1, &code, &taken)) {
                    out[used] = 0;
                    return false;
                }
                length = utf8(code, bytes);
                // `p` stands on the u, so this moves it to the last digit, and the p++ at the end
                // of the loop steps past the escape.
                p += taken;
                break;
            }
            default: bytes[0] = *p; break;
            }
        } else {
            bytes[0] = *p;
        }
        if (!put(out, capacity, &used, bytes, length)) {
            // On failure `out` keeps the characters decoded so far, so callers must check the
            // result before using the text.
            out[used] = 0;
            return false;
        }
        p++;
    }
    out[used] = 0;
    return true;
}

bool json_get_string(const char *line, const char *name, char *out, size_t capacity) {
    // Emptied before the lookup, so a missing field or a value that is no string leaves no old
    // text behind.
    if (out && capacity > 0) out[0] = 0;
    const char *value = json_find_field(line, name);
    if (!value || *value != '"') return false;
    return json_read_string(value + 1, out, capacity);
}

const char *json_bool(bool value) {
    return value ? "true" : "false";
}

void json_quote(const char *text, char *out, size_t capacity) {
    if (!out || capacity == 0) return;
    // Two quotes and the terminator need three bytes.
    if (capacity < 3) {
        out[0] = 0;
        return;
    }
    size_t used = 0;
    out[used++] = '"';
    // Unsigned bytes keep values of 128 and up from turning negative and passing the test for
    // control characters.
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; p++) {
        // The longest escape takes 6 bytes, and the closing quote and terminator take 2. With
        // capacity 8, just 7 bytes remain after the opening quote, so the result is an empty pair
        // of quotes.
        if (capacity - used < 8) break;
        if (*p == '"' || *p == '\\') {
            out[used++] = '\\';
            out[used++] = (char)*p;
        } else if (*p == '\n') {
            out[used++] = '\\';
            out[used++] = 'n';
        } else if (*p < 32) {
            used += (size_t)snprintf(out + used, capacity - used, "\\u%04x", *p);
        } else {
            out[used++] = (char)*p;
        }
    }
    out[used++] = '"';
    out[used] = 0;
}
