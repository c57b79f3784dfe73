#include "host/script_lines.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

bool script_read_line(FILE *file, char (&line)[SCRIPT_LINE_CHARS + 1], bool *cut) {
    if (cut) *cut = false;
    if (!fgets(line, sizeof line, file)) return false;
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = 0;
    } else {
        int c;
        bool more = false;
        while ((c = fgetc(file)) != EOF && c != '\n') more = more || c != '\r';
        if (cut) *cut = more;
    }
    if (length > 0 && line[length - 1] == '\r') line[--length] = 0;
    return true;
}

const char *script_skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

bool grow_append(GrowingArray *array, const void *item, size_t size, int first_capacity) {
    if (array->count == array->capacity) {
        if (array->capacity > INT_MAX / 2) return false;
        const int capacity = array->capacity ? array->capacity * 2 : first_capacity;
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

bool script_read_file(const char *path, const char *what, ScriptLineFn line_fn, void *user) {
    FILE *file = path ? fopen(path, "r") : nullptr;
    if (!file) {
        fprintf(stderr, "cannot read %s%s\n", what, path ? path : "");
        return false;
    }
    char line[SCRIPT_LINE_CHARS + 1];
    bool ok = true, cut = false;
    for (int number = 1; ok && script_read_line(file, line, &cut); number++)
        ok = line_fn(user, line, number, cut);
    if (ok && ferror(file)) {
        fprintf(stderr, "cannot read %s%s\n", what, path);
        ok = false;
    }
    fclose(file);
    return ok;
}

bool script_append(GrowingArray *array, const void *item, size_t size, int first_capacity,
                   const char *path, const char *what) {
    if (grow_append(array, item, size, first_capacity)) return true;
    fprintf(stderr, "cannot read %s%s: out of memory\n", what, path);
    return false;
}
