// The miss log's merge and text. Old files come in three forms; all are
// read, and the file is always rewritten in the 4 KB bank form.
#include "host/miss_log.h"

#include <ctype.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/host_interface.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"

#include <unistd.h>

namespace {

// A bounded text buffer sized up front.
struct MissText {
    char *bytes;
    size_t capacity;
    size_t length;
    bool ok;
};

__attribute__((format(printf, 2, 3))) void miss_text(MissText *t, const char *format, ...) {
    if (!t->ok) return;
    va_list args;
    va_start(args, format);
    int n = vsnprintf(t->bytes + t->length, t->capacity - t->length, format, args);
    va_end(args);
    if (n < 0 || (size_t)n >= t->capacity - t->length) {
        t->ok = false;
        return;
    }
    t->length += (size_t)n;
}

uint32_t miss_add(uint32_t a, uint32_t b) {
    return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b;
}

int miss_popcount(const uint8_t *row) {
    int n = 0;
    for (int i = 0; i < MISS_LOG_OPCODE_ROW; i++) n += __builtin_popcount(row[i]);
    return n;
}

// Reads a hexadecimal number (optional blanks and "0x" before it) of at
// most 0xFFFFFFFF; false when there is none or it is larger.
bool miss_hex(const char **text, uint32_t *out) {
    const char *p = *text;
    while (*p == ' ' || *p == '\t') p++;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && isxdigit((unsigned char)p[2])) p += 2;
    if (!isxdigit((unsigned char)*p)) return false;
    uint64_t value = 0;
    for (; isxdigit((unsigned char)*p); p++) {
        const int c = *p;
        value = value * 16 + (uint64_t)(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        if (value > 0xFFFFFFFFu) return false;
    }
    *out = (uint32_t)value;
    *text = p;
    return true;
}

// An optional count after blanks: decimal, saturating at 0xFFFFFFFF (the
// counts saturate there anyway); `count` stays when there is none.
void miss_count(const char *p, uint32_t *count) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
    if (!isdigit((unsigned char)*p)) return;
    uint64_t value = 0;
    for (; isdigit((unsigned char)*p); p++) {
        value = value * 10 + (uint64_t)(*p - '0');
        if (value > 0xFFFFFFFFu) value = 0xFFFFFFFFu + 1ull; // stays above, never wraps
    }
    *count = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)value;
}

// One line of an old file into the merged counters; lines of no known form,
// or naming an address outside $8000-$FFFF or a bank the ROM lacks, are
// passed over.
void miss_merge_line(const char *line, uint32_t *merged, uint32_t banks) {
    uint32_t bank = 0, address = 0, count = 1;
    const char *p = line;
    if (strncmp(line, "4k:", 3) == 0) {
        p += 3;
        if (!miss_hex(&p, &bank) || *p++ != ':' || !miss_hex(&p, &address)) return;
    } else if (miss_hex(&p, &bank) && *p == ':') {
        p++;
        if (!miss_hex(&p, &address)) return;
        // The older form counted in banks of two 4 KB banks, told apart by
        // address bit 12, wrapped by masking as the page maps wrap banks.
        if (bank >= (banks + 1) / 2) return;
        bank = (bank * 2 + ((address >> 12) & 1)) & (banks - 1);
    } else {
        p = line;
        if (!miss_hex(&p, &address) || address < 0x8000 || address > 0xFFFF) return;
        bank = hw_prg_bank4((uint16_t)address); // cartridge RAM and open bus land past the banks
    }
    miss_count(p, &count);
    if (address < 0x8000 || address > 0xFFFF || bank >= banks) return;
    uint32_t slot = bank * 32768u + (address & 0x7FFF);
    merged[slot] = miss_add(merged[slot], count);
}

// The largest file this log can validly be for `slots` ROM slots: the
// header, a line for every slot and for every RAM address, and room for
// the comments.
uint64_t miss_file_limit(uint32_t slots) {
    return 4096 + ((uint64_t)slots + MISS_LOG_RAM_ADDRESSES) * 32;
}

// Adds the old file's counts; true also when there is none yet (the first
// run). An old file that cannot be read is not replaced: its counts would
// be lost.
bool miss_merge_file(const char *path, uint32_t *merged, uint32_t banks, uint32_t slots) {
    FileReadResult result;
    const uint64_t limit = miss_file_limit(slots);
    const int fd = file_open_regular(path, limit, &result);
    if (fd < 0) {
        if (result.status == FILE_READ_OPEN_FAILED && result.error == ENOENT) return true;
        char reason[160];
        file_read_reason(&result, reason, sizeof reason);
        fprintf(stderr, "cannot read %s: %s\n", path, reason);
        return false;
    }
    FILE *f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        fprintf(stderr, "cannot read %s: out of memory\n", path);
        return false;
    }
    char line[128];
    uint64_t read_so_far = 0;
    while (fgets(line, sizeof line, f)) {
        size_t length = strlen(line);
        read_so_far += length;
        bool whole = length > 0 && line[length - 1] == '\n';
        if (!whole && !feof(f)) {
            // Longer than any line this log writes: skip the rest of it.
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') read_so_far++;
            continue;
        }
        if (line[0] == '#') continue;
        miss_merge_line(line, merged, banks);
        // A file that keeps growing while it is read is no log of ours.
        if (read_so_far > limit) break;
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) fprintf(stderr, "cannot read %s\n", path);
    return !failed;
}

} // namespace

bool miss_log_tables_alloc(MissLogTables *t, uint32_t rom_slots) {
    t->rom_slots = rom_slots;
    t->rom = (uint32_t *)calloc(rom_slots ? rom_slots : 1, sizeof(uint32_t));
    t->ram = (uint32_t *)calloc(MISS_LOG_RAM_ADDRESSES, sizeof(uint32_t));
    t->ram_opcodes = (uint8_t *)calloc(MISS_LOG_RAM_ADDRESSES, MISS_LOG_OPCODE_ROW);
    if (t->rom && t->ram && t->ram_opcodes) return true;
    miss_log_tables_free(t);
    return false;
}

void miss_log_tables_free(MissLogTables *t) {
    free(t->rom);
    free(t->ram);
    free(t->ram_opcodes);
    *t = MissLogTables{nullptr, 0, nullptr, nullptr};
}

bool miss_log_write(const char *path, const char *game_name, const MissLogTables *t) {
    const uint32_t banks = t->rom_slots / 32768;
    uint32_t this_run = 0;
    for (uint32_t i = 0; i < t->rom_slots; i++) this_run += t->rom[i] != 0;

    uint32_t *merged = (uint32_t *)malloc((t->rom_slots ? t->rom_slots : 1) * sizeof(uint32_t));
    if (!merged) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    if (t->rom_slots) memcpy(merged, t->rom, t->rom_slots * sizeof(uint32_t));
    if (banks && !miss_merge_file(path, merged, banks, t->rom_slots)) {
        free(merged);
        return false;
    }

    uint32_t rom_lines = 0, ram_lines = 0;
    for (uint32_t i = 0; i < t->rom_slots; i++) rom_lines += merged[i] != 0;
    if (t->ram)
        for (uint32_t a = 0; a < MISS_LOG_RAM_ADDRESSES; a++) ram_lines += t->ram[a] != 0;

    MissText text = {nullptr, 1024 + (size_t)rom_lines * 40 + (size_t)ram_lines * 40, 0, true};
    text.bytes = (char *)malloc(text.capacity);
    text.ok = text.bytes != nullptr;
    miss_text(&text,
              "# ROM instruction starts executed by the interpreter: PRG bank, address, count.\n"
              "# Written by %s --miss-log (merged across runs).\n",
              game_name && game_name[0] ? game_name : "cyc_interp");
    for (uint32_t slot = 0; slot < t->rom_slots; slot++) {
        if (!merged[slot]) continue;
        miss_text(&text, "4k:%02X:%04X %u\n", slot >> 15, 0x8000 | (slot & 0x7FFF), merged[slot]);
    }
    if (ram_lines) {
        miss_text(&text,
                  "#\n# %u RAM addresses also started an instruction this run (not seedable).\n"
                  "# 'opcodes' is how many distinct opcode bytes ever began an instruction\n"
                  "# there; 1 means only operands change at that address.\n"
                  "# address count opcodes\n",
                  ram_lines);
        uint32_t one = 0, several = 0;
        for (uint32_t a = 0; a < MISS_LOG_RAM_ADDRESSES; a++) {
            if (!t->ram[a]) continue;
            int opcodes =
                t->ram_opcodes ? miss_popcount(t->ram_opcodes + a * MISS_LOG_OPCODE_ROW) : 0;
            one += opcodes == 1;
            several += opcodes > 1;
            miss_text(&text, "# %04X %u %u\n", a, t->ram[a], (unsigned)opcodes);
        }
        miss_text(&text, "# %u addresses with one opcode, %u with several\n", one, several);
    }
    // Through the atomic replace: the file holds the counts of every earlier
    // run, which a failed rewrite must not lose.
    bool ok = text.ok && atomic_replace_file(path, text.bytes, text.length);
    free(text.bytes);
    free(merged);
    if (!ok) {
        fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    printf("miss-log: %u ROM addresses started an instruction on the interpreter this run -> %s\n",
           this_run, path);
    return true;
}
