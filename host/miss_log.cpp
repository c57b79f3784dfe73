// The miss log's merge and text. Old files come in three forms; all are
// read, and the file is always rewritten in the 4 KB bank form.
#include "host/miss_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/host_interface.h"
#include "platform/atomic_file.h"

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

// One line of an old file into the merged counters; lines of no known form,
// or naming an address outside $8000-$FFFF or a bank the ROM lacks, are
// passed over.
void miss_merge_line(const char *line, uint32_t *merged, uint32_t banks) {
    unsigned bank = 0, address = 0, count = 1;
    int n;
    if (strncmp(line, "4k:", 3) == 0) {
        n = sscanf(line, "4k:%x:%x %u", &bank, &address, &count);
        if (n < 2) return;
    } else if ((n = sscanf(line, "%x:%x %u", &bank, &address, &count)) >= 2) {
        // The older form counted in banks of two 4 KB banks, told apart by
        // address bit 12, wrapped by masking as the page maps wrap banks.
        if (bank >= (banks + 1) / 2) return;
        bank = (bank * 2 + ((address >> 12) & 1)) & (banks - 1);
    } else if ((n = sscanf(line, "%x %u", &address, &count)) >= 1) {
        if (address < 0x8000 || address > 0xFFFF) return;
        bank = hw_prg_bank4((uint16_t)address); // cartridge RAM and open bus land past the banks
    } else {
        return;
    }
    if (address < 0x8000 || address > 0xFFFF || bank >= banks) return;
    uint32_t slot = bank * 32768u + (address & 0x7FFF);
    merged[slot] = miss_add(merged[slot], count);
}

void miss_merge_file(const char *path, uint32_t *merged, uint32_t banks) {
    FILE *f = fopen(path, "r");
    if (!f) return; // first run
    char line[128];
    while (fgets(line, sizeof line, f)) {
        size_t length = strlen(line);
        bool whole = length > 0 && line[length - 1] == '\n';
        if (!whole && !feof(f)) {
            // Longer than any line this log writes: skip the rest of it.
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        if (line[0] == '#') continue;
        miss_merge_line(line, merged, banks);
    }
    fclose(f);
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
    if (banks) miss_merge_file(path, merged, banks);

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
