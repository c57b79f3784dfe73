/*
 * Converts between UTF-8 bytes and code points, and cuts text without splitting a character. The
 * cut walks the text with the decoder, so both agree on where a character ends. Malformed input
 * uses up one byte, which lets decoding resume at the next byte and keeps such loops moving.
 */
#include "launcher/utf8_text.h"

size_t utf8_decode(const char *text, size_t length, uint32_t *code_point) {
    if (!length) {
        *code_point = 0;
        return 0;
    }
    const unsigned char *s = (const unsigned char *)text;
    unsigned char lead = s[0];
    size_t need;
    uint32_t value, minimum;
    if (lead < 0x80) {
        *code_point = lead;
        // Leads C0 and C1 could only start overlong forms, and F5 and above would exceed U+10FFFF,
        // so they fall to the error branch.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        *code_point = 0xFFFD;
        return 1;
    }
    if (length < need + 1) {
        *code_point = 0xFFFD;
        return 1;
    }
    for (size_t i = 1; i <= need; i++) {
        if ((s[i] & 0xC0) != 0x80) {
            *code_point = 0xFFFD;
            return 1;
        }
        // Each continuation byte adds six bits: E2 80 A6 goes 0x2, 0x80, 0x2026.
        value = (value << 6) | (s[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below 0x800) and surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *code_point = 0xFFFD;
        return 1;
    }
    *code_point = value;
    return need + 1;
}

int zel_utf8_put(uint32_t c, char *out) {
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (char)(0xC0 | (c >> 6));
        out[1] = (char)(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = (char)(0xE0 | (c >> 12));
        out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (c >> 18));
    out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (char)(0x80 | (c & 0x3F));
    return 4;
}

// With "a" followed by a three-byte character and a limit of 3, the result is 1.
size_t utf8_cut(const char *text, size_t length, size_t max_bytes) {
    size_t end = 0;
    while (end < length) {
        uint32_t c;
        size_t used = utf8_decode(text + end, length - end, &c);
        if (end + used > max_bytes) break;
        end += used;
    }
    return end;
}
