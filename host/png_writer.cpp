// The PNG file: signature, IHDR, one IDAT holding the whole zlib stream of
// stored deflate blocks, IEND. The stream is produced block by block into one
// buffer of 65535 bytes, so a screenshot never needs a copy of the image.
#include "host/png_writer.h"

#include <stdlib.h>
#include <string.h>

#include "console/crc32.h"
#include "platform/file_write.h"

namespace {

constexpr uint32_t png_block_max = 65535; // the largest stored deflate block

void png_put32(uint8_t *out, uint32_t v) {
    out[0] = (uint8_t)(v >> 24);
    out[1] = (uint8_t)(v >> 16);
    out[2] = (uint8_t)(v >> 8);
    out[3] = (uint8_t)v;
}

// A chunk written in pieces: its CRC runs over the type and every piece.
struct PngChunkWriter {
    FILE *file;
    uint32_t crc;
    bool ok;
};

void png_chunk_begin(PngChunkWriter *w, const char type[4], uint32_t length) {
    uint8_t head[8];
    png_put32(head, length);
    memcpy(head + 4, type, 4);
    w->ok = w->ok && fwrite(head, 1, 8, w->file) == 8;
    w->crc = crc32_update(0, head + 4, 4);
}

void png_chunk_data(PngChunkWriter *w, const uint8_t *data, size_t length) {
    if (length == 0) return;
    w->ok = w->ok && fwrite(data, 1, length, w->file) == length;
    w->crc = crc32_update(w->crc, data, (uint32_t)length);
}

void png_chunk_end(PngChunkWriter *w) {
    uint8_t tail[4];
    png_put32(tail, w->crc);
    w->ok = w->ok && fwrite(tail, 1, 4, w->file) == 4;
}

// The raw image (a filter byte 0 before each row, then R, G, B) read out in
// order, as many bytes at a time as asked.
struct PngRawReader {
    const uint32_t *pixels;
    uint32_t width;
    uint32_t row;    // current row
    uint32_t column; // byte within the row's width * 3 + 1
};

void png_raw_read(PngRawReader *r, uint8_t *out, uint32_t count) {
    const uint32_t row_bytes = r->width * 3 + 1;
    while (count) {
        if (r->column == 0) {
            *out++ = 0;
            count--;
            r->column = 1;
            continue;
        }
        const uint32_t *row = r->pixels + (size_t)r->row * r->width;
        while (count && r->column < row_bytes) {
            uint32_t byte = r->column - 1;
            uint32_t pixel = row[byte / 3];
            *out++ = (uint8_t)(pixel >> (16 - 8 * (byte % 3)));
            r->column++;
            count--;
        }
        if (r->column == row_bytes) {
            r->column = 0;
            r->row++;
        }
    }
}

} // namespace

bool png_write_chunk(FILE *file, const char type[4], const uint8_t *data, uint32_t length) {
    PngChunkWriter w = {file, 0, true};
    png_chunk_begin(&w, type, length);
    if (data) png_chunk_data(&w, data, length);
    png_chunk_end(&w);
    return w.ok;
}

bool png_write_rgb(const char *path, const uint32_t *pixels, int width, int height) {
    if (!path || !pixels || width <= 0 || height <= 0) return false;
    const uint64_t raw = (uint64_t)height * ((uint64_t)width * 3 + 1);
    const uint64_t blocks = (raw + png_block_max - 1) / png_block_max;
    const uint64_t idat = 2 + raw + blocks * 5 + 4;
    if (idat > 0x7FFFFFFFu) return false; // a PNG chunk holds at most 2^31 - 1 bytes

    uint8_t *block = (uint8_t *)malloc(png_block_max);
    if (!block) return false;
    FILE *file = output_file_open(path);
    if (!file) {
        free(block);
        return false;
    }

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bool ok = fwrite(signature, 1, 8, file) == 8;

    uint8_t ihdr[13];
    png_put32(ihdr, (uint32_t)width);
    png_put32(ihdr + 4, (uint32_t)height);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // RGB
    ihdr[10] = 0; // deflate
    ihdr[11] = 0; // adaptive filtering (every row uses None)
    ihdr[12] = 0; // no interlace
    ok = png_write_chunk(file, "IHDR", ihdr, sizeof ihdr) && ok;

    PngChunkWriter w = {file, 0, ok};
    png_chunk_begin(&w, "IDAT", (uint32_t)idat);
    static const uint8_t zlib_header[2] = {0x78, 0x01};
    png_chunk_data(&w, zlib_header, 2);
    PngRawReader reader = {pixels, (uint32_t)width, 0, 0};
    uint32_t s1 = 1, s2 = 0; // Adler-32 of the raw image
    for (uint64_t left = raw; left > 0 && w.ok;) {
        uint32_t length = left < png_block_max ? (uint32_t)left : png_block_max;
        left -= length;
        uint8_t head[5] = {(uint8_t)(left == 0 ? 1 : 0), (uint8_t)length, (uint8_t)(length >> 8),
                           (uint8_t)~length, (uint8_t)(~length >> 8)};
        png_raw_read(&reader, block, length);
        for (uint32_t i = 0; i < length; i++) {
            s1 += block[i];
            if (s1 >= 65521) s1 -= 65521;
            s2 += s1;
            if (s2 >= 65521) s2 -= 65521;
        }
        png_chunk_data(&w, head, 5);
        png_chunk_data(&w, block, length);
    }
    uint8_t adler[4];
    png_put32(adler, s2 << 16 | s1);
    png_chunk_data(&w, adler, 4);
    png_chunk_end(&w);
    ok = w.ok && png_write_chunk(file, "IEND", nullptr, 0);

    // Buffered bytes may only fail to reach the disk at the flush or close.
    ok = fflush(file) == 0 && ok;
    ok = !ferror(file) && ok;
    ok = fclose(file) == 0 && ok;
    free(block);
    return ok;
}
