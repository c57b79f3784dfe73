// The disk-system BIOS check. Files are read without blocking and never
// beyond one byte more than a BIOS (platform/file_read.h), so a FIFO or a
// huge file named as the BIOS is refused at once.
#include "console/fds_bios.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/cart.h"
#include "platform/file_read.h"

#ifndef QUARLE_FDS_BIOS_CRC32
// Decides whether a candidate file is the 8,192-byte disk-system BIOS by comparing its size and
// CRC-32 with expected values. fds_bios_resolve() tries the command line path alone, or else the
// config and game paths in turn, and hands each to check_one(), which reads the file and fills the
// FdsBiosCheck with a status, a message and, on request, the bytes. When the caller gives no CRC,
// the expected values start from the built-in defaults and a .toml sidecar next to the BIOS file
// can replace them.
#define QUARLE_FDS_BIOS_CRC32 0x5E607DCFu
#endif

namespace {

constexpr uint32_t BIOS_BYTES = 8192;
constexpr size_t SIDECAR_LIMIT = 16384;
constexpr size_t SIDECAR_LINE = 255;

// fds_bios_resolve() compares labels by pointer, so candidates must use these constants and not
// equal text.
const char *const LABEL_CLI = "--fds-bios";
const char *const LABEL_CONFIG = "config.ini [FDS] Bios";
const char *const LABEL_GAME = "game.toml [fds] bios";

const char *skip_blanks(const char *p, const char *end) {
    while (p < end && (*p == ' ' || *p == '\t')) p++;
    return p;
}

// "key = value" at the start of a line (blanks allowed around both), the
// value a hexadecimal "0x..." (quoted or not) or, with `decimal`, digits.
// The value must fit 32 bits; what follows it is not read.
bool line_value(const char *line, const char *end, const char *key, bool decimal, uint32_t *out) {
    const char *p = skip_blanks(line, end);
    const size_t key_length = strlen(key);
    if ((size_t)(end - p) < key_length || memcmp(p, key, key_length) != 0) return false;
    p = skip_blanks(p + key_length, end);
    // Also turns down longer keys that begin with this one: for "size", the line "size_max = 1"
    // stops at the underscore.
    if (p == end || *p != '=') return false;
    p = skip_blanks(p + 1, end);
    const bool quoted = !decimal && p < end && *p == '"';
    if (quoted) p++;
    if (!decimal) {
        if (end - p < 2 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
        p += 2;
    }
    uint64_t value = 0;
    int digits = 0;
    for (; p < end; p++, digits++) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (!decimal && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (!decimal && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        value = value * (decimal ? 10 : 16) + (uint64_t)digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the number is;
        // leading zeros do no harm.
        if (value > 0xFFFFFFFFull) return false;
    }
    // A bare "0x" has no digits and fails, as does an opening quote that is not closed right after
    // the last digit.
    if (digits == 0 || (quoted && (p == end || *p != '"'))) return false;
    *out = (uint32_t)value;
    return true;
}

// One file checked; *missing tells whether it could not be opened at all.
int check_one(const char *path, uint32_t expected_crc, bool keep_bytes, FdsBiosCheck *out,
              bool *missing) {
    // Clears without freeing, so a caller that reuses out has to release kept bytes first.
    memset(out, 0, sizeof *out);
    *missing = false;
    snprintf(out->path, sizeof out->path, "%s", path ? path : "");
    out->expected_size = BIOS_BYTES;
    out->expected_crc = expected_crc;
    // Zero means the caller has no CRC of its own. A nonzero one skips the sidecar altogether, its
    // size included.
    if (expected_crc == 0) {
        out->expected_crc = fds_bios_default_crc();
        FdsBiosSidecar sidecar;
        fds_bios_sidecar_read(path, &sidecar);
        if (sidecar.has_crc) out->expected_crc = sidecar.crc;
        if (sidecar.has_size) out->expected_size = sidecar.size;
    }
    out->status = FDS_BIOS_UNREADABLE;
    if (!path || !path[0]) {
        *missing = true;
        snprintf(out->message, sizeof out->message, "Cannot read (no file)");
        return out->status;
    }
    uint8_t *bytes = (uint8_t *)malloc(BIOS_BYTES + 1);
    size_t length = 0;
    FileReadResult read = {};
    if (!bytes || !file_read_prefix(path, bytes, BIOS_BYTES + 1, &length, &read)) {
        *missing = bytes && read.status == FILE_READ_OPEN_FAILED;
        free(bytes);
        snprintf(out->message, sizeof out->message, "Cannot read %s", path);
        return out->status;
    }
    // A larger file is not read to its end: its size is what it says.
    out->size = read.size > length ? read.size : length;
    out->crc = crc32_update(0, bytes, (uint32_t)length);
    // The size must also equal BIOS_BYTES, so a sidecar naming another size makes the check fail
    // and cannot widen what is accepted.
    if (out->size == out->expected_size && out->size == BIOS_BYTES &&
        out->crc == out->expected_crc) {
        out->status = FDS_BIOS_OK;
        snprintf(out->message, sizeof out->message, "FDS BIOS OK (CRC %08X)", out->crc);
        // On success with keep_bytes the allocation passes to the caller; otherwise it is freed
        // here.
        if (keep_bytes)
            out->bytes = bytes;
        else
            free(bytes);
        return out->status;
    }
    free(bytes);
    out->status = FDS_BIOS_WRONG;
    snprintf(out->message, sizeof out->message,
             "Not the FDS BIOS: %zu bytes, CRC %08X (expected %u bytes, CRC %08X)",
             (size_t)out->size, out->crc, out->expected_size, out->expected_crc);
    return out->status;
}

} // namespace

uint32_t fds_bios_default_crc(void) {
    return QUARLE_FDS_BIOS_CRC32;
}

bool fds_bios_sidecar_path(const char *bios_path, char *out, size_t capacity) {
    if (!bios_path || !out || capacity == 0) return false;
    const char *slash = nullptr;
    for (const char *p = bios_path; *p; p++)
        if (*p == '/' || *p == '\\') slash = p;
    // The search starts at the last slash so that a dot in a folder name is not taken for an
    // extension: "my.dir/bios" gives "my.dir/bios.toml", and "roms/bios.rom" gives
    // "roms/bios.toml".
    const char *dot = strrchr(slash ? slash : bios_path, '.');
    const size_t stem = dot ? (size_t)(dot - bios_path) : strlen(bios_path);
    const int written = snprintf(out, capacity, "%.*s.toml", (int)stem, bios_path);
    // False also when the path did not fit; out then holds a cut path that must not be used.
    return written >= 0 && (size_t)written < capacity;
}

// A missing or unreadable sidecar leaves each has_ flag at 0. Table headers are not tracked, so a
// key counts wherever it stands, and the last valid one wins.
void fds_bios_sidecar_read(const char *bios_path, FdsBiosSidecar *out) {
    memset(out, 0, sizeof *out);
    char path[1024];
    if (!fds_bios_sidecar_path(bios_path, path, sizeof path)) return;
    char *text = (char *)malloc(SIDECAR_LIMIT);
    if (!text) return;
    size_t length = 0;
    if (file_read_prefix(path, (uint8_t *)text, SIDECAR_LIMIT, &length, nullptr)) {
        const char *end = text + length;
        for (const char *line = text; line < end;) {
            const char *next = (const char *)memchr(line, '\n', (size_t)(end - line));
            const char *line_end = next ? next : end;
            // Lines are read up to 255 characters.
            const char *cut = line_end - line > (long)SIDECAR_LINE ? line + SIDECAR_LINE : line_end;
            uint32_t v;
            if (line_value(line, cut, "crc32", false, &v)) {
                out->has_crc = 1;
                out->crc = v;
            } else if (line_value(line, cut, "size", true, &v)) {
                out->has_size = 1;
                out->size = v;
            } else if (line_value(line, cut, "hle_id_check", false, &v)) {
                out->has_hle_id_check = 1;
                out->hle_id_check = v;
            } else if (line_value(line, cut, "hle_id_pointer", false, &v)) {
                out->has_hle_id_pointer = 1;
                out->hle_id_pointer = v;
            }
            // Goes on from the real line end, not the cut, so the tail of a long line is not
            // parsed as a line of its own.
            line = next ? next + 1 : end;
        }
    }
    free(text);
}

int fds_bios_check_file(const char *path, uint32_t expected_crc, bool keep_bytes, FdsBiosCheck *out) {
    bool missing;
    return check_one(path, expected_crc, keep_bytes, out, &missing);
}

int fds_bios_resolve(const FdsBiosSources *sources, bool keep_bytes, FdsBiosCheck *out) {
    const char *cli = sources && sources->cli_path && sources->cli_path[0] ? sources->cli_path
                                                                          : nullptr;
    struct Candidate {
        const char *path, *label;
    };
    Candidate candidates[2] = {{cli, LABEL_CLI}, {nullptr, nullptr}};
    // With a command line path the other two are not tried, so its failure is reported and not
    // covered by a fallback.
    if (!cli && sources) {
        candidates[0] = {sources->config_path, LABEL_CONFIG};
        candidates[1] = {sources->game_path, LABEL_GAME};
    }
    const uint32_t expected = sources ? sources->expected_crc : 0;
    bool gone = false;
    for (const Candidate &c : candidates) {
        if (!c.path || !c.path[0]) continue;
        bool missing;
        // An unreadable file passes the turn to the next candidate, but a readable wrong one ends
        // the search with its own message.
        if (check_one(c.path, expected, keep_bytes, out, &missing) == FDS_BIOS_UNREADABLE) {
            if (missing && c.label == LABEL_CONFIG) gone = true;
            continue;
        }
        out->source = c.label;
        if (out->status == FDS_BIOS_OK && c.label != LABEL_CONFIG)
            snprintf(out->message, sizeof out->message, "%sFDS BIOS OK (CRC %08X), from %s",
                     gone ? "The selected file is gone; " : "", out->crc, c.label);
        return out->status;
    }
    // Drops what the last failed candidate left, so the result does not show its path or expected
    // CRC.
    memset(out, 0, sizeof *out);
    out->status = FDS_BIOS_UNREADABLE;
    if (cli) {
        snprintf(out->path, sizeof out->path, "%s", cli);
        out->source = LABEL_CLI;
        snprintf(out->message, sizeof out->message, "Cannot read --fds-bios %s", cli);
    } else {
        snprintf(out->message, sizeof out->message, "%sNo FDS BIOS selected",
                 gone ? "The selected file is gone. " : "");
    }
    return out->status;
}
