// UTF-8 helpers of the launcher's texts: decoding one code point, writing
// one, and cutting a text at a code-point boundary.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Decodes the code point at `text` (at most `length` bytes): 1 to 4 bytes,
// each continuation byte checked; a bad lead or continuation byte gives
// U+FFFD with 1 byte. Returns the bytes used (0 for length 0).
size_t utf8_decode(const char *text, size_t length, uint32_t *code_point);
// Writes the code point as 1 to 4 bytes (no terminator); returns the count.
int zel_utf8_put(uint32_t code_point, char *out);
// The longest prefix of `text` (of `length` bytes) of at most `max_bytes`
// bytes that ends at a code-point boundary.
size_t utf8_cut(const char *text, size_t length, size_t max_bytes);
