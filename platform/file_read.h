// Reading the files a program is handed. Each is opened without blocking (a
// FIFO with no writer never holds the program), taken only when it is a
// regular file (an endless device is never read), and read up to a limit the
// caller states: the largest file its format can validly be.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum FileReadStatus {
    FILE_READ_OK = 0,
    FILE_READ_OPEN_FAILED, // the system refused it; error says why (ENOENT: missing)
    FILE_READ_FOLDER,      // the path names a folder
    FILE_READ_NOT_REGULAR, // a device, FIFO or socket
    FILE_READ_TOO_LARGE,   // size is more than limit
    FILE_READ_FAILED,      // a read failed part-way; error says why
    FILE_READ_NO_MEMORY,
};

struct FileReadResult {
    FileReadStatus status;
    int error;      // the system error number of OPEN_FAILED and FAILED
    uint64_t size;  // the file's size, as far as it was seen
    uint64_t limit; // the limit the caller stated
};

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes: the descriptor (close-on-exec), or -1 with *result saying why. A
// path that is not a regular file is refused before it is opened, so that
// opening a device never has an effect.
int file_open_regular(const char *path, uint64_t limit, FileReadResult *result);

// Reads a whole regular file of at most `limit` bytes into a new buffer
// (free it with free), followed by one zero byte that *size does not count,
// so that text can be scanned as a string. A file that grows past the limit
// while it is read is refused too.
bool file_read_all(const char *path, uint64_t limit, uint8_t **data, size_t *size,
                   FileReadResult *result);

// Reads at most `capacity` bytes from the start of a regular file of any
// size (*length of them), for checks that refuse a file larger than they
// read; result->size is the file's size.
bool file_read_prefix(const char *path, uint8_t *buffer, size_t capacity, size_t *length,
                      FileReadResult *result);

// The reason of a refusal as a phrase for a message about the file: "is a
// folder", "not a regular file", "140000000 bytes, more than the 136314880
// such a file can be", or the system's text for the error.
void file_read_reason(const FileReadResult *result, char *out, size_t capacity);
