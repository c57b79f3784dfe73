// RAM views (compiled routines for known images of RAM code) and the capture
// log of RAM code that ran on the interpreter. This program's view table is
// empty: every lookup misses and capture stays off.
#pragma once

#include <stdint.h>

// At every power-on: clears the counters and the bus's write-watch map and
// installs the store watch.
void ram_views_index(void);
// The valid view entered at pc, or -1.
int ram_view_lookup(uint16_t pc);
// Runs views back to back from `view`.
void ram_views_run(int view);
// Called by the bus for a store that changes a watched RAM byte.
void ram_view_store_watch(uint16_t row, uint8_t value);
// Whether the write-watch map marks an index row of $6000-$FFFF (row =
// address - $5800, the disk system's RAM); the disk RAM's stores ask it.
bool ram_view_watched(uint16_t row);
// After a state load: every view unknown again, cyc_ram_code_dirty = 0.
void ram_views_invalidate_all(void);
int ram_views_count(void);
// The end-of-frame step: the frame's view statistics.
void ram_views_frame_end(void);
// The dispatcher reports each RAM instruction it runs on the interpreter.
void capture_instruction(uint16_t pc);
