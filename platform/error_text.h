// The text of a system error number, for messages that tell the user why a
// platform call failed.
#pragma once

#include <stddef.h>

// Writes the system's description of `error` followed by the number itself,
// e.g. "No such file or directory (errno 2)", into out (always terminated).
void system_error_text(int error, char *out, size_t size);
