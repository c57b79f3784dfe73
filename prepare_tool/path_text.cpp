/*
 * Both public functions walk a byte string with one shared sequence check: validation stops at the
 * first malformed sequence, while conversion replaces a byte and goes on.
 */
#include "prepare_tool/path_text.h"

namespace {

// Length of the well-formed UTF-8 sequence at text[at], or 0.
size_t utf8_sequence_length(const std::string &text, size_t at) {
    const unsigned char lead = (unsigned char)text[at];
    if (lead < 0x80) return 1;
    size_t length;
    // Only the second byte's range depends on the lead: E0 80 80 fails because 80 is below A0,
    // while E0 A0 80 passes as U+0800.
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this also keeps the loop below
    // inside the string.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; i++) {
        const unsigned char byte = (unsigned char)text[at + i];
        const unsigned char lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
        if (byte < lo || byte > hi) return 0;
    }
    return length;
}

} // namespace

bool utf8_is_valid(const std::string &text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8_sequence_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string path_utf8(const std::filesystem::path &path) {
    const std::string &bytes = path.native();
    std::string out;
    out.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = utf8_sequence_length(bytes, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a sound character after a broken one survives: E2 41 gives
            // U+FFFD, then A.
            at++;
        } else {
            out.append(bytes, at, length);
            at += length;
        }
    }
    return out;
}
