/*
 * Writes the presented picture as a PNG, composed in a buffer that is kept between shots. The
 * picture is copied there first, so the disk banner is drawn on the copy and the source stays
 * untouched.
 */
#include "host/present_shot.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/cart.h"
#include "console/machine.h"
#include "host/disk_banner.h"
#include "host/game_extension.h"
#include "host/png_writer.h"
#include "host/presentation_layers.h"
#include "host/screenshot.h"

namespace {

// Limit for each side, which bounds a title picture to 67,108,864 pixels, or 256 MiB.
constexpr int TITLE_PICTURE_LIMIT = 8192;

// Only grows: shots of one run mostly share a size.
struct ShotBuffer {
    uint32_t *pixels;
    size_t capacity; // pixels
} shot;

bool shot_reserve(size_t pixels) {
    if (pixels <= shot.capacity) return true;
    uint32_t *grown = (uint32_t *)realloc(shot.pixels, pixels * sizeof(uint32_t));
    // A failed realloc leaves the old block valid, so pixels and capacity still agree for a later,
    // smaller shot.
    if (!grown) return false;
    shot.pixels = grown;
    shot.capacity = pixels;
    return true;
}

} // namespace

// Frame 601, for example, gives about 10000.2 milliseconds.
double present_frame_milliseconds(long frame) {
    return (double)frame * 1000.0 / 60.0988;
}

bool present_screenshot(const char *path, long frame, double milliseconds, bool numbered) {
    if (!path) return false;
    int width = 0, height = 0;
    const uint32_t *picture = game_ext_picture(&width, &height);
    // A missing or out-of-range title picture falls back to the widescreen frame, which supplies
    // its own width and height.
    if (!picture || width < 1 || width > TITLE_PICTURE_LIMIT || height < 1 ||
        height > TITLE_PICTURE_LIMIT)
        picture = present_widescreen_frame(&width, &height);
    if (!shot_reserve((size_t)width * (size_t)height)) {
        fputs("cannot allocate presentation screenshot\n", stderr);
        return false;
    }
    memcpy(shot.pixels, picture, (size_t)width * (size_t)height * sizeof(uint32_t));
    if (cart.is_disk_system && disk_system_links.status_text) {
        char first[64] = "", detail[256] = "";
        if (disk_system_links.status_text(milliseconds, "DISK", first, sizeof first, detail,
                                          sizeof detail))
            disk_banner_draw(shot.pixels, width, height, first, detail);
    }
    char name[1024];
    const char *target = path;
    if (numbered) {
        // A numbered name that cannot be built fails the shot before any file is opened.
        if (!shot_sequence_name(name, sizeof name, path, frame)) {
            fprintf(stderr, "cannot write %s\n", path);
            return false;
        }
        target = name;
    }
    if (png_write_rgb(target, shot.pixels, width, height)) return true;
    fprintf(stderr, "cannot write %s\n", target);
    return false;
}
