// Paths on the local file system.
#pragma once

#include <stddef.h>

// Writes the absolute form of `path` (relative paths are taken from the
// current directory; the file need not exist). Returns 0, or the platform
// error number (a result that does not fit `capacity` is ENAMETOOLONG).
int path_make_absolute(const char *path, char *out, size_t capacity);
// 0 when `path` names an existing regular file; otherwise the platform error
// number (EISDIR for a folder, EINVAL for any other kind of entry).
int path_check_regular_file(const char *path);
