// The 12-digit game password of a sibling game: kept as a record inside the
// host's battery save, or as one line of a text file for hosts without one.
//
// The record is 22 bytes at the host's offset: the marker "VELMPWD" and a
// zero byte, version 1, the twelve digits as byte values 1..8, and a check
// byte over the digits.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/media.h"
#include "launcher/zel_text.h"
#include "platform/atomic_file.h"

namespace {

enum { DIGITS = 12, RECORD_BYTES = 22, DEFAULT_MIN_SIZE = 2048 };
const uint8_t kMarker[8] = {'V', 'E', 'L', 'M', 'P', 'W', 'D', 0};

uint8_t check_byte(const uint8_t *digits) {
    uint8_t h = 0x5A;
    for (int i = 0; i < DIGITS; i++) h = (uint8_t)((h * 31) ^ digits[i]);
    return h;
}

// The twelve digits of a typed password (blanks and dashes between them).
bool parse_password(const char *text, uint8_t (&digits)[DIGITS]) {
    int count = 0;
    for (const char *p = text; *p; p++) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '-') continue;
        if (*p < '1' || *p > '8' || count == DIGITS) return false;
        digits[count++] = (uint8_t)(*p - '0');
    }
    return count == DIGITS;
}

void format_password(const uint8_t *digits, char *out, size_t size) {
    snprintf(out, size, "%u%u%u%u-%u%u%u%u-%u%u%u%u", digits[0], digits[1], digits[2], digits[3],
             digits[4], digits[5], digits[6], digits[7], digits[8], digits[9], digits[10],
             digits[11]);
}

long record_offset(const LauncherDescription *d) {
    return d->password_offset > 0 ? d->password_offset : 0;
}

// Writes the record into the save: the file is read, grown with zeros to
// the size it needs, and replaced whole.
void store_record(const LauncherDescription *d, const uint8_t *digits) {
    const long offset = record_offset(d);
    const long min_size = d->password_min_size > 0 ? d->password_min_size : (long)DEFAULT_MIN_SIZE;
    const size_t needed = (size_t)(offset + RECORD_BYTES > min_size ? offset + RECORD_BYTES : min_size);
    uint8_t *old = nullptr;
    size_t old_size = 0;
    if (zel_file_opens(d->battery_save_path) &&
        !zel_read_whole_file(d->battery_save_path, &old, &old_size))
        return; // a save that cannot be read is left as it is
    const size_t size = old_size > needed ? old_size : needed;
    uint8_t *bytes = (uint8_t *)calloc(size, 1);
    if (bytes) {
        if (old_size) memcpy(bytes, old, old_size);
        uint8_t *record = bytes + offset;
        memcpy(record, kMarker, sizeof kMarker);
        record[8] = 1;
        memcpy(record + 9, digits, DIGITS);
        record[21] = check_byte(digits);
        atomic_replace_file(d->battery_save_path, bytes, size);
    }
    free(bytes);
    free(old);
}

bool load_record(const LauncherDescription *d, char *out, size_t size) {
    FILE *file = zel_open_regular(d->battery_save_path);
    if (!file) return false;
    uint8_t record[RECORD_BYTES];
    bool got = fseek(file, record_offset(d), SEEK_SET) == 0 &&
               fread(record, 1, sizeof record, file) == sizeof record;
    fclose(file);
    if (!got || memcmp(record, kMarker, sizeof kMarker) != 0 || record[8] != 1) return false;
    const uint8_t *digits = record + 9;
    for (int i = 0; i < DIGITS; i++)
        if (digits[i] < 1 || digits[i] > 8) return false;
    if (record[21] != check_byte(digits)) return false;
    format_password(digits, out, size);
    return true;
}

} // namespace

void zel_save_game_password(launcher_context *ctx, const char *text) {
    if (!ctx || !ctx->desc || !text) return;
    const LauncherDescription *d = ctx->desc;
    uint8_t digits[DIGITS];
    if (!parse_password(text, digits)) return;
    if (d->battery_save_path && d->battery_save_path[0]) {
        store_record(d, digits);
    } else if (d->password_text_path && d->password_text_path[0]) {
        char line[32];
        format_password(digits, line, sizeof line);
        zel_append_format(line, sizeof line, "\n");
        atomic_replace_file(d->password_text_path, line, strlen(line));
    }
    zel_load_game_password(ctx);
}

void zel_load_game_password(launcher_context *ctx) {
    if (!ctx) return;
    ctx->media.password[0] = 0;
    const LauncherDescription *d = ctx->desc;
    if (!d) return;
    if (d->battery_save_path && d->battery_save_path[0]) {
        load_record(d, ctx->media.password, sizeof ctx->media.password);
        return;
    }
    if (!d->password_text_path || !d->password_text_path[0]) return;
    FILE *file = zel_open_regular(d->password_text_path);
    if (!file) return;
    char line[128];
    if (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\r\n")] = 0;
        zel_copy(ctx->media.password, line);
    }
    fclose(file);
}
