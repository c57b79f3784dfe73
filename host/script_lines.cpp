/*
 * Feeds a script's text to a callback line by line and collects fixed-size records in an array
 * that grows. A file is loaded whole, split in memory and freed once the callback has seen the
 * last line or stopped the read. The callback gets one stack buffer that the next line overwrites,
 * so it must copy what it keeps.
 */
#include "host/script_lines.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/file_read.h"

namespace {

// The largest script read: 64 MB, a step for each of four pads on every
// frame of hours of play. A file longer than that is no script.
const uint64_t SCRIPT_FILE_LIMIT = 64ull << 20;

} // namespace

const char *script_skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

bool grow_append(GrowingArray *array, const void *item, size_t size, int first_capacity) {
    if (array->count == array->capacity) {
        // Doubling a larger capacity would overflow int.
        if (array->capacity > INT_MAX / 2) return false;
        const int capacity = array->capacity ? array->capacity * 2 : first_capacity;
        // The result stays in a local so that a failed realloc leaves the old block owned by the
        // array.
        void *items = realloc(array->items, (size_t)capacity * size);
        if (!items) return false;
        array->items = items;
        array->capacity = capacity;
    }
    memcpy((char *)array->items + (size_t)array->count * size, item, size);
    array->count += 1;
    return true;
}

void grow_free(GrowingArray *array) {
    free(array->items);
    *array = GrowingArray{};
}

bool script_read_text(const char *text, size_t size, ScriptLineFn line_fn, void *user) {
    char line[SCRIPT_LINE_CHARS + 1];
    size_t at = 0;
    for (int number = 1; at < size; number++) {
        const char *start = text + at;
        const char *newline = (const char *)memchr(start, '\n', size - at);
        // A last line without a newline runs to the end of the text; empty text yields no call at
        // all.
        const size_t length = newline ? (size_t)(newline - start) : size - at;
        at += length + (newline ? 1 : 0);
        size_t kept = length < (size_t)SCRIPT_LINE_CHARS ? length : (size_t)SCRIPT_LINE_CHARS;
        bool cut = false;
        // Dropped carriage returns do not count as a cut: 255 characters followed by CR LF arrive
        // whole.
        for (size_t i = kept; i < length && !cut; i++) cut = start[i] != '\r';
        memcpy(line, start, kept);
        line[kept] = 0;
        // Measured again because a zero byte may have ended the line early; the CR test needs the
        // string's real last character.
        kept = strlen(line);
        if (kept > 0 && line[kept - 1] == '\r') line[kept - 1] = 0;
        if (!line_fn(user, line, number, cut)) return false;
    }
    return true;
}

bool script_read_file(const char *path, const char *what, ScriptLineFn line_fn, void *user) {
    uint8_t *text = nullptr;
    size_t size = 0;
    FileReadResult result;
    if (!path || !file_read_all(path, SCRIPT_FILE_LIMIT, &text, &size, &result)) {
        char reason[160] = "no file given";
        if (path) file_read_reason(&result, reason, sizeof reason);
        fprintf(stderr, "cannot read %s%s: %s\n", what, path ? path : "", reason);
        return false;
    }
    const bool ok = script_read_text((const char *)text, size, line_fn, user);
    free(text);
    return ok;
}

bool script_append(GrowingArray *array, const void *item, size_t size, int first_capacity,
                   const char *path, const char *what) {
    if (grow_append(array, item, size, first_capacity)) return true;
    fprintf(stderr, "cannot read %s%s: out of memory\n", what, path);
    return false;
}
