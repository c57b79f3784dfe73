// The screenshot writer: a 32-bit frame as an RGB PNG file, its image data
// in zlib stored blocks (no compression library).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// Writes `width` x `height` pixels (0xAARRGGBB, rows back to back; alpha is
// ignored). True only when the whole file reached the file system: a failed
// open, write, flush or close gives false, as do a zero-sized image and one
// too large for a PNG chunk.
bool png_write_rgb(const char *path, const uint32_t *pixels, int width, int height);

// One chunk: length, type, data, CRC of type and data. False on a failed write.
bool png_write_chunk(FILE *file, const char type[4], const uint8_t *data, uint32_t length);

