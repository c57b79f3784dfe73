// The banner: panel geometry from the longest line, a darkening towards a
// dark blue-grey, two amber border rows and the 3x5 font.
#include "host/disk_banner.h"

#include <string.h>

#include "host/font3x5.h"

namespace {

constexpr int banner_max_lines = 8;
constexpr int banner_line_chars = 95;
constexpr uint32_t banner_amber = 0xFFD25A;
constexpr uint32_t banner_grey = 0xE6E6E6;

struct BannerLines {
    char text[banner_max_lines][banner_line_chars + 1];
    int count;
};

// Lines past the eighth are dropped without a signal, and a line longer than 95 characters is cut
// so that its terminating zero still fits the 96-byte row. The caller must have set the count to 0
// first.
void banner_add(BannerLines *lines, const char *start, size_t length) {
    if (lines->count >= banner_max_lines) return;
    if (length > banner_line_chars) length = banner_line_chars;
    memcpy(lines->text[lines->count], start, length);
    lines->text[lines->count][length] = 0;
    lines->count++;
}

// The weights 9 and 76 add up to the divisor 85, so a channel stays within a byte. White red (255)
// becomes (2295 + 1824) / 85 = 48 and black becomes 21. The incoming alpha is dropped.
uint32_t banner_darken(uint32_t pixel) {
    uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    r = (r * 9 + 0x18 * 76) / 85;
    g = (g * 9 + 0x18 * 76) / 85;
    b = (b * 9 + 0x20 * 76) / 85;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

} // namespace

void disk_banner_draw(uint32_t *pixels, int width, int height, const char *first_line,
                      const char *detail) {
    if (!pixels || width <= 0 || height <= 0) return;
    BannerLines lines;
    lines.count = 0;
    bool has_first = first_line && first_line[0];
    if (has_first) banner_add(&lines, first_line, strlen(first_line));
    // An empty line between two line feeds keeps its row, while a line feed at the very end adds
    // none, because the loop then stops on the terminating zero.
    for (const char *p = detail; p && *p && lines.count < banner_max_lines;) {
        const char *end = strchr(p, '\n');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        banner_add(&lines, p, length);
        if (!end) break;
        p = end + 1;
    }
    if (lines.count == 0) return;

    int longest = 0;
    for (int i = 0; i < lines.count; i++) {
        int length = (int)strlen(lines.text[i]);
        if (length > longest) longest = length;
    }
    // Ten characters give 47 pixels: the text starts 4 in, its ink covers 39, as the last cell's
    // blank column does not count, and 4 remain on the right.
    int panel_width = longest * 4 + 7;
    if (panel_width > width - 4) panel_width = width - 4;
    int left = (width - panel_width) / 2;
    const int top = 6;
    // The last panel row carries the lower border: two lines give height 21, rows 6 to 26, with
    // the border at 26. In a shorter image the panel ends at the image's edge and that border is
    // clipped away.
    int panel_height = lines.count * 8 + 5;
    if (height < lines.count * 8 + 11) panel_height = height - 6;

    int x0 = left < 0 ? 0 : left, x1 = left + panel_width > width ? width : left + panel_width;
    int y1 = top + panel_height > height ? height : top + panel_height;
    for (int y = top; y < y1; y++) {
        uint32_t *row = pixels + (long)y * width;
        for (int x = x0; x < x1; x++) row[x] = banner_darken(row[x]);
    }
    image_fill_rect(pixels, width, height, left, top, panel_width, 1, 0xFF000000u | banner_amber);
    image_fill_rect(pixels, width, height, left, lines.count * 8 + 10, panel_width, 1,
                    0xFF000000u | banner_amber);
    for (int i = 0; i < lines.count; i++)
        font3x5_draw_text(pixels, width, height, left + 4, i * 8 + 10, 1,
                          (i == 0 && has_first) ? banner_amber : banner_grey, lines.text[i]);
}
