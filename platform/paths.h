// Paths on the local file system: the running program's own file, the
// user's state folder, folder creation, absolute and normalised forms, the
// kind of entry a path names and whether two paths name one file.
#pragma once

#include <stddef.h>

// The running program's full path. Returns its length, or 0 when it cannot be
// read or does not fit in `capacity` (including the terminator).
size_t path_program(char *out, size_t capacity);

// The user's state folder: XDG_STATE_HOME when it is an absolute path, else
// $HOME/.local/state. False when neither can be had or it does not fit. The
// folder itself is not created.
bool path_state_home(char *out, size_t capacity);

// Creates one folder level with `mode`; an existing folder is fine.
bool path_make_folder(const char *path, unsigned mode);

// Whether `path` is a folder this process may create files in.
bool path_folder_writable(const char *path);

// Makes `path` absolute and clean: relative to the working folder, with the
// longest existing leading part resolved through symbolic links, and ".",
// ".." and repeated separators folded in the rest. False when it does not fit
// or the working folder cannot be read.
bool path_normalise(const char *path, char *out, size_t capacity);

// Whether two paths name the same file: by device and inode when both exist,
// else by their normalised spelling. A path that cannot be normalised counts
// as the same, so that callers refusing a match stay on the safe side.
bool path_same_file(const char *a, const char *b);

// Writes the absolute form of `path` (relative paths are taken from the
// current directory; the file need not exist). Returns 0, or the platform
// error number (a result that does not fit `capacity` is ENAMETOOLONG).
int path_make_absolute(const char *path, char *out, size_t capacity);

// 0 when `path` names an existing regular file; otherwise the platform error
// number (EISDIR for a folder, EINVAL for any other kind of entry).
int path_check_regular_file(const char *path);
