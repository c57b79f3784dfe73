// Loading shared objects: open with every symbol resolved at once, look up
// a symbol, close.
#pragma once

#include <stddef.h>

typedef void *DynamicLibrary;

// Opens the shared object at `path` (absolute) with all its references bound
// now. On failure returns null, sets *error to the platform error number
// (never 0) and copies the loader's own description into detail (bounded,
// always terminated; detail may be null).
DynamicLibrary dynamic_library_open(const char *path, int *error, char *detail, size_t capacity);
// The address of an exported symbol, or null.
void *dynamic_library_symbol(DynamicLibrary library, const char *name);
void dynamic_library_close(DynamicLibrary library);

// Checks, before the loader maps it, that the opened file `fd` of `size`
// bytes is a shared object for this machine whose every loaded part lies
// inside the file: the loader maps those parts, and touching a part past a
// truncated file's end ends the process. On refusal returns false with a
// phrase naming what is wrong in detail (bounded, always terminated).
bool dynamic_library_check(int fd, unsigned long long size, char *detail, size_t capacity);
