// The interpreter miss log: which ROM instruction starts ran on the
// interpreter (so that the recompiler can be seeded with them), merged
// across runs into one text file, and which RAM addresses started
// instructions this run.
#pragma once

#include <stdint.h>

// The counters the interpreter fills while they exist (one per ROM slot:
// 4 KB PRG bank x 32768 + (address & 0x7FFF); one per CPU address for RAM
// starts; 32 bytes per CPU address, one bit per opcode seen there).
struct MissLogTables {
    uint32_t *rom;
    uint32_t rom_slots;
    uint32_t *ram;
    uint8_t *ram_opcodes;
};

enum { MISS_LOG_RAM_ADDRESSES = 65536, MISS_LOG_OPCODE_ROW = 32 };

bool miss_log_tables_alloc(MissLogTables *tables, uint32_t rom_slots);
void miss_log_tables_free(MissLogTables *tables);

// Adds the counts of the file at `path` (when it exists) to this run's ROM
// counts, rewrites the file through the atomic replace and prints the run's
// line. `game_name` null or empty writes "cyc_interp". False (with "cannot
// write %s") when the file cannot be written, or (with "cannot read %s: "
// and the reason) when the old file cannot be read; the previous file then
// stays.
bool miss_log_write(const char *path, const char *game_name, const MissLogTables *tables);
