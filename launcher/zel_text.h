// Bounded text copies into the context's fixed buffers: a longer source is
// cut at the buffer size minus one, null copies as empty.
#pragma once

#include <stddef.h>
#include <string.h>

inline void zel_copy_text(char *out, size_t size, const char *text) {
    if (!out || !size) return;
    size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) memcpy(out, text, length);
    out[length] = 0;
}

template <size_t N>
void zel_copy(char (&out)[N], const char *text) {
    zel_copy_text(out, N, text);
}

inline int zel_clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}
