#include "title/records.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/game_extension.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "platform/paths.h"

namespace {

struct Records {
    uint32_t best;
    uint32_t frames;
    bool loaded;
};

Records records;

// The three score fields the game keeps, six BCD digits each, most
// significant byte first; the first is the top score the record goes into.
const uint16_t score_fields[3] = {0x0091, 0x0095, 0x0099};

// The score at `address`, or -1 when a nibble is not a decimal digit.
long read_bcd_score(uint16_t address) {
    long value = 0;
    for (int i = 0; i < 3; i++) {
        const uint8_t byte = host_peek_byte((uint16_t)(address + i));
        if ((byte >> 4) > 9 || (byte & 15) > 9) return -1;
        value = value * 100 + (byte >> 4) * 10 + (byte & 15);
    }
    return value;
}

uint8_t bcd_byte(uint32_t two_digits) {
    return (uint8_t)((two_digits / 10) << 4 | two_digits % 10);
}

// The score of a record file's text, or 0 when it holds none: the magic
// line with a bare LF, then a decimal of at most 999999. A file larger than
// any record is no record either.
uint32_t parse_record(const char *text) {
    static const char magic_line[] = RECORD_MAGIC "\n";
    if (strncmp(text, magic_line, sizeof magic_line - 1) != 0) return 0;
    unsigned value = 0;
    if (sscanf(text + sizeof magic_line - 1, "%u", &value) != 1) return 0;
    return value <= RECORD_MAX_SCORE ? value : 0;
}

void save_record(uint32_t best) {
    char text[64];
    const int length = snprintf(text, sizeof text, "%s\n%u\n", RECORD_MAGIC, (unsigned)best);
    if (!path_make_folder(RECORD_FOLDER, 0755) ||
        !atomic_replace_file(RECORD_FILE, text, (size_t)length))
        fprintf(stderr, "[records] No se pudo reemplazar %s\n", RECORD_FILE);
}

} // namespace

void records_load(void) {
    records.frames = 0;
    records.best = 0;
    uint8_t *data = nullptr;
    size_t size = 0;
    FileReadResult result;
    // A record is two short lines; anything far longer is not one.
    if (file_read_all(RECORD_FILE, 256, &data, &size, &result)) {
        records.best = parse_record((const char *)data);
        free(data);
    }
    records.loaded = true;
    record_to_ram();
}

void record_to_ram(void) {
    if (!records.loaded || records.best == 0) return;
    const long top = read_bcd_score(score_fields[0]);
    if (top >= 0 && (uint32_t)top >= records.best) return;
    const uint32_t best = records.best;
    const uint8_t bytes[3] = {bcd_byte(best / 10000 % 100), bcd_byte(best / 100 % 100),
                              bcd_byte(best % 100)};
    for (int i = 0; i < 3; i++) {
        if (!host_poke_byte((uint16_t)(score_fields[0] + i), bytes[i])) {
            fputs("[records] No se pudo escribir el record en RAM\n", stderr);
            return;
        }
    }
}

void records_track(void) {
    records.frames += 1;
    record_to_ram();
    if (records.frames < RECORD_FIRST_SAVE_FRAME) return;
    long candidate = read_bcd_score(score_fields[0]);
    if (candidate < 0) return;
    for (int i = 1; i < 3; i++) {
        const long score = read_bcd_score(score_fields[i]);
        if (score > candidate) candidate = score;
    }
    if ((uint32_t)candidate > records.best) {
        records.best = (uint32_t)candidate;
        save_record(records.best);
    }
    record_to_ram();
}

uint32_t records_best(void) {
    return records.best;
}
