// What the host's line-based script readers share: bounded line reading and
// a growing array of fixed-size records.
#pragma once

#include <stddef.h>

enum { SCRIPT_LINE_CHARS = 255 };

// Past leading spaces and tabs.
const char *script_skip_blanks(const char *p);

// One line of a script for its reader, with its number (from 1) and
// whether its end was cut off. False stops the read as failed; the reader
// has said why.
using ScriptLineFn = bool (*)(void *user, char *line, int number, bool cut);

// Calls line_fn for each line of a script's text: at most SCRIPT_LINE_CHARS
// characters of it (a zero byte ends it as it would a C string), without its
// line end (LF, or CR LF). The rest of a longer line is skipped, never read
// as a line of its own. False when a line stops the read.
bool script_read_text(const char *text, size_t size, ScriptLineFn line_fn, void *user);

// Reads the script at `path` whole, then line by line: a regular file of at
// most 64 MB, opened without blocking. A file that cannot be read prints
// "cannot read <what><path>: <reason>" on standard error (`what` names the
// kind of script, e.g. "Zapper input ", or is empty). False then or when a
// line stops the read.
bool script_read_file(const char *path, const char *what, ScriptLineFn line_fn, void *user);

// A growing array of fixed-size records, doubled when full.
struct GrowingArray {
    void *items;
    int count, capacity;
};

// Appends one record of `size` bytes; the first allocation holds
// `first_capacity` records. False (nothing changed) when memory runs out.
bool grow_append(GrowingArray *array, const void *item, size_t size, int first_capacity);
void grow_free(GrowingArray *array);

// grow_append for a script reader: when memory runs out, prints
// "cannot read <what><path>: out of memory".
bool script_append(GrowingArray *array, const void *item, size_t size, int first_capacity,
                   const char *path, const char *what);
