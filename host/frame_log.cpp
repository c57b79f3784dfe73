// Frame log records, read from the machine facade. Numbers are
// little-endian whatever the host's byte order.
#include "host/frame_log.h"

#include <string.h>

#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "platform/file_write.h"

namespace {

// There is a single log at a time. The line-240 callback takes no arguments, so what it needs has
// to be kept here.
struct FrameLogState {
    FILE *file;
    bool at_line240;
    long first, last;
    long frame; // the loop's current frame, for line-240 records
    bool ok;    // every write so far succeeded
    uint32_t (*disk_sound)(uint8_t *out, uint32_t capacity);
};

FrameLogState frame_log = {nullptr, false, 0, -1, 0, true, nullptr};

// Both ends are included, and any negative last frame leaves the window open.
bool frame_log_in_window(long frame) {
    return frame >= frame_log.first && (frame_log.last < 0 || frame <= frame_log.last);
}

void frame_log_put32(uint8_t *out, uint32_t v) {
    out[0] = (uint8_t)v;
    out[1] = (uint8_t)(v >> 8);
    out[2] = (uint8_t)(v >> 16);
    out[3] = (uint8_t)(v >> 24);
}

// An empty block succeeds even with a null pointer, while a null pointer with a size counts as a
// failed write.
bool frame_log_bytes(FILE *out, const void *bytes, size_t size) {
    return size == 0 || (bytes && fwrite(bytes, 1, size, out) == size);
}

// The write stands before the old flag in the expression, so records are still attempted after a
// failure, yet the flag can never return to true.
void frame_log_line240(void) {
    if (frame_log.file && frame_log_in_window(frame_log.frame))
        frame_log.ok =
            frame_log_write_record(frame_log.file, (uint32_t)frame_log.frame) && frame_log.ok;
}

} // namespace

// Opening and closing a log leave this source in place.
void frame_log_set_disk_sound(uint32_t (*source)(uint8_t *out, uint32_t capacity)) {
    frame_log.disk_sound = source;
}

bool frame_log_write_header(FILE *out) {
    uint8_t header[12];
    memcpy(header, "CYCFRAME", 8);
    frame_log_put32(header + 8, FRAME_LOG_VERSION);
    return fwrite(header, 1, sizeof header, out) == sizeof header;
}

// The head holds nine 32-bit numbers, including the sizes of the blocks that vary. Palette (32
// bytes) and sprite memory (256) follow without a size, then the memories, the picture and the
// disk sound, in that order. Changing the order or a size changes the file format.
bool frame_log_write_record(FILE *out, uint32_t frame) {
    uint32_t ciram_size = 0, prg_ram_size = 0, chr_ram_size = 0;
    const uint8_t *ciram = hw_ciram(&ciram_size);
    const uint8_t *prg_ram = hw_prg_ram(&prg_ram_size);
    const uint8_t *chr_ram = hw_chr_ram(&chr_ram_size);
    // A missing memory is recorded with size 0, so the head agrees with the bytes that follow.
    if (!prg_ram) prg_ram_size = 0;
    if (!chr_ram) chr_ram_size = 0;
    uint8_t disk_sound[256];
    uint32_t disk_sound_size =
        frame_log.disk_sound ? frame_log.disk_sound(disk_sound, sizeof disk_sound) : 0;
    // A reported count beyond the buffer is treated as no data, as using it would read past the
    // array.
    if (disk_sound_size > sizeof disk_sound) disk_sound_size = 0;

    const uint64_t cycles = hw_cycles();
    const uint32_t fields[9] = {
        frame,        (uint32_t)cycles, (uint32_t)(cycles >> 32), 2048,           ciram_size,
        prg_ram_size, chr_ram_size,     FRAME_LOG_PICTURE_BYTES,  disk_sound_size};
    uint8_t head[36];
    for (int i = 0; i < 9; i++) frame_log_put32(head + 4 * i, fields[i]);
    bool ok = frame_log_bytes(out, head, sizeof head) &&
              frame_log_bytes(out, hw_palette_ram(), 32) && frame_log_bytes(out, hw_oam(), 256) &&
              frame_log_bytes(out, hw_cpu_ram(), 2048) && frame_log_bytes(out, ciram, ciram_size) &&
              frame_log_bytes(out, prg_ram, prg_ram_size) &&
              frame_log_bytes(out, chr_ram, chr_ram_size);

    const uint16_t *picture = hw_ppu_frame();
    uint8_t block[4096];
    // A block holds 2048 pixels, so the 61440 of the picture make exactly 30 blocks with no
    // remainder.
    for (uint32_t i = 0; ok && i < 256 * 240; i += sizeof block / 2) {
        for (uint32_t j = 0; j < sizeof block / 2; j++) {
            block[2 * j] = (uint8_t)picture[i + j];
            block[2 * j + 1] = (uint8_t)(picture[i + j] >> 8);
        }
        ok = frame_log_bytes(out, block, sizeof block);
    }
    return ok && frame_log_bytes(out, disk_sound, disk_sound_size);
}

bool frame_log_open(const char *path, bool at_line240, long first, long last) {
    if (frame_log.file) frame_log_close();
    FILE *f = output_file_open(path);
    if (!f) return false;
    // The shared state is only filled in once the header is written, so a failure here leaves the
    // log closed.
    if (!frame_log_write_header(f)) {
        fclose(f);
        return false;
    }
    frame_log.file = f;
    frame_log.at_line240 = at_line240;
    frame_log.first = first;
    frame_log.last = last;
    frame_log.frame = 0;
    frame_log.ok = true;
    if (at_line240) {
        hw_observe_line = 240;
        run_set_observer(frame_log_line240);
    }
    return true;
}

bool frame_log_is_open(void) {
    return frame_log.file != nullptr;
}

// The line-240 callback fires during the frame and takes its number from here, so this must come
// before the frame is run.
void frame_log_frame_begin(long frame) {
    frame_log.frame = frame;
}

void frame_log_frame_end(long frame) {
    if (frame_log.file && !frame_log.at_line240 && frame_log_in_window(frame))
        frame_log.ok = frame_log_write_record(frame_log.file, (uint32_t)frame) && frame_log.ok;
}

bool frame_log_close(void) {
    if (!frame_log.file) return true;
    // The observer is removed before the file is closed, so no callback can reach a closed file.
    if (frame_log.at_line240) {
        run_set_observer(nullptr);
        hw_observe_line = -1;
    }
    bool ok = frame_log.ok && fflush(frame_log.file) == 0 && !ferror(frame_log.file);
    // The fclose call stands first so that the file is closed even when an earlier write failed.
    ok = fclose(frame_log.file) == 0 && ok;
    frame_log.file = nullptr;
    return ok;
}
