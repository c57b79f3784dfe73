// The disk-system status banner stamped onto presentation screenshots.
#pragma once

#include <stdint.h>

// Draws a darkened panel near the top of the image with an amber border, the
// first line (amber, when given and not empty) and the detail text's lines
// (light grey), at most 8 lines in all. Nothing is drawn without lines.
void disk_banner_draw(uint32_t *pixels, int width, int height, const char *first_line,
                      const char *detail);
