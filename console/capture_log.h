// The capture log: the RAM code that ran on the interpreter with no view,
// recorded per row of the RAM-view index (console/ram_views.h) and merged
// across runs into one text file, the material RAM views are made from.
//
// Per row it keeps the distinct instruction byte strings with their run
// counts; per 1 KiB chunk of the index, snapshots of the chunk's memory (and
// the two bytes after it) with the program counters seen in each; and the
// stores of values no view expects into bytes views were compiled for.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    CAPTURE_CHUNK_ROWS = 1024,
    CAPTURE_SNAPSHOT_BYTES = CAPTURE_CHUNK_ROWS + 2,
    CAPTURE_SNAPSHOTS_PER_CHUNK = 256,
    CAPTURE_VARIANTS_PER_ROW = 32767,
};

// Allocates the tables on first use and starts a run's capture with them
// empty; false when they cannot be allocated (capture then stays off).
bool capture_log_enable(void);
// Capture off; the tables stay for the next run.
void capture_log_disable(void);
bool capture_log_enabled(void);

// The dispatcher reports each RAM instruction it runs on the interpreter.
// Captured when capture is on, the address lies in the index and not in the
// stack page.
void capture_instruction(uint16_t pc);
// A store of `value` that no view covering `address` expects (the RAM views'
// store watch reports it; counted only while capture is on).
void capture_volatile_store(uint16_t address, uint8_t value, uint32_t image_id);

// Instructions captured since capture_log_enable.
uint64_t capture_log_run_instructions(void);
// Captures lost to a full chunk or to memory.
uint32_t capture_log_dropped(void);

// Reads a capture log into the tables: 1 read, 0 when there is no file, -1
// when it exists but cannot be read (*why says so). Lines of no known form,
// or that name addresses outside the index or in the stack page, are passed
// over.
int capture_log_merge(const char *path, char *why, size_t why_size);
// Merges the file at `path` (when there is one), then replaces it through the
// atomic replace with the merged tables; `program` names the writer in the
// header ("cyc_interp" when null or empty). The number of instruction lines,
// or -1 with *why ("cannot read PATH: reason" or "cannot write PATH"); the
// previous file then stays as it was.
long capture_log_write(const char *path, const char *program, char *why, size_t why_size);
