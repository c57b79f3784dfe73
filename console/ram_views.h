// RAM views: compiled routines for known images of RAM code. Each view lists
// the addresses where it may be entered and the RAM bytes it was compiled
// for; a lookup at the program counter validates a view against memory, and
// stores into its bytes make it unknown again. This program's view table is
// empty, so every lookup misses and RAM code runs on the interpreter (and
// may be captured, console/capture_log.h); tests install tables of their own.
#pragma once

#include <stdint.h>
#include <stdio.h>

// The address index: one row per address of $0000-$07FF (rows 0-2047), then
// of $6000-$DFFF (row = address - $5800), which is RAM only on the disk
// system; elsewhere those addresses lie outside the index.
enum {
    RAM_VIEW_INDEX_ROWS = 34816,
    RAM_VIEW_RAM_ROWS = 2048,
    RAM_VIEW_DISK_ROW_BASE = 0x5800,
};

// The row of a CPU address, or -1 outside the index: CPU RAM folds onto
// $0000-$07FF; $6000-$DFFF counts only when `disk_rows` is set.
int ram_view_index_row(uint16_t address, bool disk_rows);
// The same for the loaded cartridge (its disk RAM when it is the disk system).
int ram_view_row(uint16_t address);
// The address a row stands for.
uint16_t ram_view_row_address(uint32_t row);
// The stack page, never compiled and never captured.
inline bool ram_view_in_stack_page(uint16_t folded_address) {
    return folded_address >= 0x100 && folded_address < 0x200;
}

struct RamViewSpan {
    uint16_t address;
    uint16_t length;
};

// One view of the game data: entered at `entries`, valid while the bytes of
// `spans` (in span order, `byte_count` in all) are in memory.
struct RamView {
    void (*run)(void);
    const uint16_t *entries;
    uint32_t entry_count;
    const RamViewSpan *spans;
    uint32_t span_count;
    const uint8_t *bytes;
    uint32_t byte_count;
    uint32_t hash;
    uint32_t image_id;
};

enum RamViewState : uint8_t {
    RAM_VIEW_UNKNOWN = 0,
    RAM_VIEW_VALID = 1,
    RAM_VIEW_INVALID = 2,
    RAM_VIEW_UNUSABLE = 3,
};

// The views the next index build classifies. The product never calls it (its
// table is empty); tests install their own, null and 0 restore the empty one.
void ram_views_use_table(const RamView *views, int count);

// At every power-on: clears the counters and the bus's write-watch map,
// installs the store watch, classifies the views and builds the per-row
// entry and byte lists, marking every watched row.
void ram_views_index(void);
// The usable views of the index: the lookup below reads it first, so that a
// program without views pays no call for the steps it interprets.
extern int ram_views_usable;
int ram_view_lookup_indexed(uint16_t pc);
// The valid view entered at pc, or -1. Views not yet checked are validated
// against memory here.
inline int ram_view_lookup(uint16_t pc) {
    return ram_views_usable > 0 ? ram_view_lookup_indexed(pc) : -1;
}
// Runs views back to back from `view` while the frame goes on, no hook was
// hit and no interrupt is pending.
void ram_views_run(int view);
// A store that changes a watched byte of row `row` to `value`: the CPU RAM
// stores come from the bus, the disk RAM's from the disk system's board.
void ram_view_store_watch(uint16_t row, uint8_t value);
// Whether the write-watch map marks a row (the disk RAM's stores ask it).
bool ram_view_watched(uint16_t row);
// After a state load: every usable view unknown again, cyc_ram_code_dirty = 0.
void ram_views_invalidate_all(void);
// The usable views.
int ram_views_count(void);
// A view's state (RAM_VIEW_UNUSABLE for an index out of range).
RamViewState ram_view_state(int view);
// The end-of-frame step: pushes the frame's views validated and view runs,
// and clears both.
void ram_views_stats(void);
// The view list: a header line, then a line per view of the table.
void ram_view_list_write(FILE *out);
