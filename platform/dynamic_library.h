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
