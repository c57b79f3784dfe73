// The control server's reading and writing of one-line JSON requests: the
// fields of a request found by their quoted name (a textual search: a
// matching key inside a string value counts too), and text quoted as a
// JSON string for replies.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The text after `"name"`, optional blanks or tabs, a colon and further
// blanks or tabs; null when the line has no such key.
const char *json_find_field(const char *line, const char *name);
bool json_has_field(const char *line, const char *name);

// A number with an optional opening double quote and a C-style base prefix
// (decimal, 0x hexadecimal, leading 0 octal), as 64 bits (values beyond
// them are held at the nearest end). False, with *out unchanged, when there
// are no digits.
bool json_get_int(const char *line, const char *name, int64_t *out);
// True for a value beginning with true or 1, false for false or 0; else
// the field counts as missing.
bool json_get_bool(const char *line, const char *name, bool *out);
// A double-quoted value up to its closing quote (or the end of the line),
// its escapes decoded: \n, \t, \r, \b, \f, \uXXXX (as UTF-8, surrogate
// pairs joined) and a backslash before any other character giving that
// character. False when the field is missing, is no string, does not fit in
// capacity - 1 characters (a cut path would name another file) or holds
// \u0000 or a lone surrogate. out is always terminated.
bool json_get_string(const char *line, const char *name, char *out, size_t capacity);
// The same decoding from `text` on, which begins after an opening quote.
bool json_read_string(const char *text, char *out, size_t capacity);

// "true" or "false".
const char *json_bool(bool value);

// `text` as a quoted JSON string: double quote and backslash escaped, line
// feed as \n, other bytes below 32 as \u00XX, every other byte (128 and up
// too) as it is. The text is cut when fewer than 8 bytes of out remain; the
// result is always closed and terminated (capacity 3 or more).
void json_quote(const char *text, char *out, size_t capacity);
