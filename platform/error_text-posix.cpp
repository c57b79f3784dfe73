#include "platform/error_text.h"

#include <stdio.h>
#include <string.h>

void system_error_text(int error, char *out, size_t size) {
    if (!out || size == 0) return;
    char text[256];
    // The GNU form returns a pointer that may or may not be the buffer.
    const char *description = strerror_r(error, text, sizeof text);
    snprintf(out, size, "%s (errno %d)", description ? description : "unknown error", error);
}
