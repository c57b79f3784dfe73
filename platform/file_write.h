// Opening the files a program writes as its outputs. Only plain files are
// ever written: a folder, a device node or a FIFO named as an output is
// refused, and the open never blocks on a FIFO that has no reader.
#pragma once

#include <stdio.h>

enum FileKind {
    FILE_KIND_ABSENT = 0, // nothing at the path (or a link that leads nowhere)
    FILE_KIND_REGULAR,
    FILE_KIND_FOLDER,
    FILE_KIND_OTHER,   // a device node, FIFO or socket
    FILE_KIND_UNKNOWN, // the path cannot be looked at (errno says why)
};

// What the path names, symbolic links followed.
FileKind file_kind(const char *path);

// Opens `path` for writing from its start as a binary stream: a new file gets
// 0666 less the umask; an existing one is emptied only once it proved a
// regular file. Null with errno set on failure (EISDIR for a folder, EINVAL
// for any other kind of file).
FILE *output_file_open(const char *path);
