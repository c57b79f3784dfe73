// Writing a whole buffer to a file descriptor, across short writes and
// interruptions. Safe in a signal handler.
#pragma once

#include <stddef.h>

bool fd_write_all(int fd, const void *bytes, size_t size);
