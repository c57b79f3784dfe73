// Edits one key of an INI file, keeping every other line as it was.
#pragma once

#include <stddef.h>

// Sets `key` in `section` (null value: an empty value).
void ini_set_key(const char *path, const char *section, const char *key, const char *value);
// The folder of `path` followed by `name` (the name alone without a folder).
void ini_path_beside(const char *path, const char *name, char *out, size_t size);
