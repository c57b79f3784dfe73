// The WAV file: a 44-byte RIFF header, then little-endian samples.
#include "host/wav_writer.h"

#include <stdio.h>
#include <string.h>

#include "platform/file_write.h"

namespace {

struct WavState {
    FILE *file;
    int rate;
    uint32_t data_bytes;
    // Cleared by a failed or refused write and left so until the file is closed, so that wav_close
    // reports the loss.
    bool ok;
};

WavState wav = {nullptr, 0, 0, true};

// Keeps 36 + data within 32 bits: the largest data size, 4294967259, gives 4294967295.
constexpr uint32_t wav_max_data = 0xFFFFFFFFu - 36; // RIFF size = 36 + data

void wav_put16(uint8_t *out, uint32_t v) {
    out[0] = (uint8_t)v;
    out[1] = (uint8_t)(v >> 8);
}

void wav_put32(uint8_t *out, uint32_t v) {
    wav_put16(out, v);
    wav_put16(out + 2, v >> 16);
}

bool wav_write_header(FILE *f, int rate, uint32_t data_bytes) {
    uint8_t h[44];
    memcpy(h, "RIFF", 4);
    wav_put32(h + 4, 36 + data_bytes);
    memcpy(h + 8, "WAVE", 4);
    memcpy(h + 12, "fmt ", 4);
    wav_put32(h + 16, 16);
    wav_put16(h + 20, 1); // PCM
    wav_put16(h + 22, 1); // mono
    wav_put32(h + 24, (uint32_t)rate);
    wav_put32(h + 28, (uint32_t)rate * 2);
    wav_put16(h + 32, 2);  // bytes per frame
    wav_put16(h + 34, 16); // bits per sample
    memcpy(h + 36, "data", 4);
    wav_put32(h + 40, data_bytes);
    return fwrite(h, 1, sizeof h, f) == sizeof h;
}

} // namespace

bool wav_open(const char *path, int rate) {
    if (wav.file) wav_close();
    if (rate <= 0) return false;
    FILE *f = output_file_open(path);
    if (!f) return false;
    // The data size is not known yet, so it is written as 0; this also reserves the 44 bytes in
    // front of the samples.
    if (!wav_write_header(f, rate, 0)) {
        fclose(f);
        return false;
    }
    wav = WavState{f, rate, 0, true};
    return true;
}

bool wav_is_open(void) {
    return wav.file != nullptr;
}

bool wav_write(const int16_t *samples, int count) {
    if (!wav.file || count <= 0) return wav.file != nullptr;
    // Summed in 64 bits so that the test itself cannot wrap; the whole call is refused before any
    // of its samples are written.
    if ((uint64_t)wav.data_bytes + (uint64_t)count * 2 > wav_max_data) {
        wav.ok = false;
        return false;
    }
    uint8_t block[4096];
    for (int i = 0; i < count;) {
        int n = 0;
        // A block holds up to 2048 samples, so 5000 samples go out as 2048, 2048 and 904.
        for (; n < (int)sizeof block / 2 && i < count; n++, i++)
            wav_put16(block + 2 * n, (uint16_t)samples[i]);
        if (fwrite(block, 1, (size_t)n * 2, wav.file) != (size_t)n * 2) {
            wav.ok = false;
            return false;
        }
        wav.data_bytes += (uint32_t)n * 2;
    }
    return true;
}

bool wav_close(void) {
    if (!wav.file) return true;
    FILE *f = wav.file;
    // The chain stops at the first failure. The seek to 0 lets the final header replace the first
    // one, which has the same length, without touching the samples.
    bool ok = wav.ok && fflush(f) == 0 && fseek(f, 0, SEEK_SET) == 0 &&
              wav_write_header(f, wav.rate, wav.data_bytes) && fseek(f, 0, SEEK_END) == 0 &&
              fflush(f) == 0 && !ferror(f);
    // fclose stands first in the expression so that the file is closed even when an earlier step
    // failed.
    ok = fclose(f) == 0 && ok;
    wav = WavState{nullptr, 0, 0, true};
    return ok;
}
