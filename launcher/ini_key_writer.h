// Edits one key of an INI file, keeping every other line as it was: the
// binding files and config.ini's binding sections are edited this way so
// that hand-written comments, unknown sections and foreign keys survive.
#pragma once

#include <stddef.h>

// Sets `key` in `section` (null value: an empty value). Section and key are
// found ignoring case; a commented "# key = ..." line of the section is
// uncommented in place when no active line exists; a new key goes after the
// section's last non-blank line, a new section at the end of the file. CR, LF
// and other control characters of the texts are written as blanks. The file
// is replaced atomically; a failed write changes nothing and reports nothing.
void ini_set_key(const char *path, const char *section, const char *key, const char *value);
// The folder of `path` (up to its last "/" or "\") followed by `name`; the
// name alone when the path is null or has no separator. Bounded by the buffer.
void ini_path_beside(const char *path, const char *name, char *out, size_t size);
// The value of `key` in section "Controller.<pad_id>" of the config file at
// `path`: true when it is there and not empty, the value copied (cut to the
// buffer). The first match wins.
bool ini_controller_key(const char *path, const char *pad_id, const char *key, char *out,
                        size_t size);
