/*
 * Derives numbered picture file names from a base path and writes the machine's current frame as a
 * PNG.
 */
#include "host/screenshot.h"

#include <stdio.h>
#include <string.h>

#include "console/machine.h"
#include "host/png_writer.h"

bool shot_sequence_name(char *out, size_t capacity, const char *path, long frame) {
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    // Searching only after the last separator keeps a directory's dot out: "a.b/shot" at frame 42
    // gives "a.b/shot_00042.png".
    const char *dot = strrchr(name, '.');
    int stem = dot ? (int)(dot - path) : (int)strlen(path);
    int n = snprintf(out, capacity, "%.*s_%05ld%s", stem, path, frame, dot ? dot : ".png");
    return n >= 0 && (size_t)n < capacity;
}

bool screenshot_write(const char *path) {
    if (png_write_rgb(path, hw_frame_rgb(), 256, 240)) return true;
    fprintf(stderr, "cannot write %s\n", path);
    return false;
}
