// Headless drivers for the AccuracyCoin test ROM: the driver that starts the
// ROM's "run every test" mode and waits for it to finish, the report that
// reads the ROM's own test tables and the result bytes in CPU RAM, and the
// spam runner that hammers one test row with random presses.
//
// The ROM keeps its tables in PRG ROM: a list of page pointers at $8100 (as
// many as fit before the first page begins), each page a name ended by $FF,
// then its entries until a $FF; an entry is a name ended by $FF, the u16
// address of its result byte and two more bytes. Entries whose result address
// lies in page 3 are the ROM's "DRAW" rows: they test nothing and are not
// counted. The tables are read with hard caps, so any ROM, AccuracyCoin or
// not, is read inside its PRG bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

enum {
    ACCCOIN_MAX_PAGES = 64, // page pointers at $8100
    ACCCOIN_MAX_ROWS = 64,  // entries of one page
    ACCCOIN_MAX_ENTRIES = 512,
    ACCCOIN_NAME_MAX = 63, // name bytes before the $FF
};

// Pad bits of port 1.
enum : uint8_t {
    ACCCOIN_PAD_A = 0x80,
    ACCCOIN_PAD_START = 0x10,
    ACCCOIN_PAD_UP = 0x08,
    ACCCOIN_PAD_DOWN = 0x04,
    ACCCOIN_PAD_RIGHT = 0x01,
};

struct AccCoinEntry {
    char name[ACCCOIN_NAME_MAX + 1]; // unprintable bytes shown as '?'
    uint16_t address;                // result byte, read at RAM[address & $7FF]
    uint8_t page;                    // from 0
    uint8_t row;                     // from 0: the ROM's cursor row on its page
    uint8_t counted;                 // 0 for the uncounted rows (address in page 3)
};

struct AccCoinPage {
    char name[ACCCOIN_NAME_MAX + 1];
    uint16_t first_entry; // index into AccCoinTables.entries
    uint16_t rows;
};

struct AccCoinTables {
    AccCoinPage pages[ACCCOIN_MAX_PAGES];
    AccCoinEntry entries[ACCCOIN_MAX_ENTRIES];
    int page_count;
    int entry_count;   // every row, counted or not
    int counted_count; // rows the report counts
};

// What the report found; all zero (tables_found 0) when the ROM has no tables.
struct AccCoinCounts {
    int total, passed, failed, skipped, not_run;
    uint8_t tables_found;
};

// Reads the tables of a PRG image of prg_size bytes (CPU address a is PRG
// offset (a - $8000) masked to the size). False when the bytes are not
// AccuracyCoin tables, with the reason (one phrase, no newline) in why.
bool acccoin_read_tables(const uint8_t *prg, uint32_t prg_size, AccCoinTables *out, char *why,
                         size_t why_size);

// What a result byte says: $FF skipped, bit 0 passed, else bit 1 failed,
// else not run; its code is value / 4, shown as 0-9 then A-Z.
enum AccCoinResult { ACCCOIN_PASS, ACCCOIN_FAIL, ACCCOIN_SKIP, ACCCOIN_NOT_RUN };
AccCoinResult acccoin_result_kind(uint8_t value);
char acccoin_code_char(unsigned code);

// The report over the loaded cartridge's tables and the CPU RAM: the failed
// and not-run rows (every row, under page headers, when verbose), then the
// "AccuracyCoin: N/M passed, ..." line. A ROM without tables gets one line
// saying so instead. Returns the run's result: 1 when any test failed or did
// not run (or there are no tables), else 0. counts may be null.
int acccoin_report(FILE *out, bool verbose, AccCoinCounts *counts);

// ---- driver ---------------------------------------------------------------
// Waits for the menu, presses Start on the page index (the ROM then runs
// every test), waits for the run to end and the menu to settle.
struct AccCoinDriver {
    int32_t state;  // 0 boot, 1 press Start, 2 wait for the run, 3 running, 4 settle
    int32_t frames; // frames in the current state
    int32_t count;  // settled frames in a row (state 3)
    uint8_t done;
    uint8_t timeout; // the ROM never showed its menu or never finished
};

void acccoin_driver_reset(AccCoinDriver *d);
// One frame: returns the port-1 buttons for it (0 once done).
uint8_t acccoin_driver_step(AccCoinDriver *d);

// ---- spam runner ----------------------------------------------------------
struct AccCoinSpam {
    int32_t state;
    int32_t frames; // frames in the current state
    int32_t page;   // from 0, as the ROM's page index
    int32_t row;    // the ROM's cursor row on the page, from 0
    uint32_t rng;
    uint16_t address[2]; // result bytes of row and row + 1
    uint8_t watched;     // 2, or 1 when row is the page's last
    uint8_t previous[2];
    int32_t results, passed;
    long frame; // frames stepped
    uint8_t dpad;
    FILE *out;
};

// The xorshift32 step (x ^= x << 13, x ^= x >> 17, x ^= x << 5); returns the
// new state.
uint32_t acccoin_xorshift32(uint32_t *state);

// Looks up page and row in the loaded cartridge's tables and arms the runner
// (seed 0 counts as 1). On the page's last row only that row is watched and
// the d-pad stays off (there is no next row to move to). False, with a line
// naming --spam on standard error, when the ROM has no tables or no such row.
bool acccoin_spam_start(AccCoinSpam *s, int page, int row, uint32_t seed, bool dpad, FILE *out);
// One frame: returns the port-1 buttons for it.
uint8_t acccoin_spam_step(AccCoinSpam *s);
// The end line "spam: N results, P passed, F failed".
void acccoin_spam_finish(const AccCoinSpam *s, FILE *out);
