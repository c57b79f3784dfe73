// Music files through libsndfile, which recognises the format by content
// (WAV, FLAC, Ogg Vorbis and Opus, MP3; not AAC, so an .m4a fails here and
// the next candidate is tried), and the resampling to the mixer's rate.
#include <sndfile.h>

#include <algorithm>
#include <new>

#include "title/music.h"

namespace {

enum { READ_FRAMES = 4096, MAX_CHANNELS = 8, MIN_RATE = 8000, MAX_RATE = 192000 };

struct SoundFile {
    SNDFILE *file = nullptr;
    ~SoundFile() {
        if (file) sf_close(file);
    }
};

// The file's frames, each the mean of its channels.
uint32_t read_mono(SNDFILE *file, int channels, std::vector<int16_t> *mono) {
    short block[READ_FRAMES * MAX_CHANNELS];
    for (int reads = 0;; reads++) {
        if (reads >= MUSIC_MAX_READS) return MUSIC_E_FAIL;
        const sf_count_t got = sf_readf_short(file, block, READ_FRAMES);
        if (got < 0 || (got == 0 && sf_error(file) != SF_ERR_NO_ERROR)) return MUSIC_E_FAIL;
        if (got == 0) return MUSIC_OK;
        if (mono->size() + (size_t)got > MUSIC_MAX_SAMPLES) return MUSIC_E_INVALIDARG;
        for (sf_count_t f = 0; f < got; f++) {
            int sum = 0;
            for (int c = 0; c < channels; c++) sum += block[f * channels + c];
            mono->push_back((int16_t)(sum / channels));
        }
    }
}

} // namespace

uint32_t music_resample(const int16_t *in, size_t count, int rate, std::vector<int16_t> *out) {
    if (!in || count == 0 || rate <= 0) return MUSIC_E_FAIL;
    // 64 bits: near the cap count x 48000 and j x rate pass 2^32.
    const uint64_t length = (uint64_t)count * MUSIC_RATE / (uint64_t)rate;
    if (length == 0 || length > MUSIC_MAX_SAMPLES) return MUSIC_E_INVALIDARG;
    out->resize(length);
    const size_t last = count - 1;
    for (uint64_t j = 0; j < length; j++) {
        // Output j lies r/48000 of the way from input i to the next. The
        // value times 48000 is exact in integers, so a value that is exactly
        // half-way is rounded away from zero as such (floating point would
        // land either side of the half).
        const uint64_t at = j * (uint64_t)rate;
        const size_t i = (size_t)(at / MUSIC_RATE);
        const int64_t r = (int64_t)(at % MUSIC_RATE);
        const int64_t scaled = in[i] * (MUSIC_RATE - r) + in[std::min(i + 1, last)] * r;
        (*out)[j] = (int16_t)(scaled >= 0 ? (scaled + MUSIC_RATE / 2) / MUSIC_RATE
                                          : -((-scaled + MUSIC_RATE / 2) / MUSIC_RATE));
    }
    return MUSIC_OK;
}

uint32_t music_track_decode(const char *path, std::vector<int16_t> *out) {
    if (!path || !out) return MUSIC_E_INVALIDARG;
    try {
        SF_INFO info = {};
        SoundFile sound;
        sound.file = sf_open(path, SFM_READ, &info);
        if (!sound.file) return MUSIC_E_FAIL;
        if (info.channels < 1 || info.channels > MAX_CHANNELS || info.samplerate < MIN_RATE ||
            info.samplerate > MAX_RATE)
            return MUSIC_E_INVALIDARG;
        std::vector<int16_t> mono;
        const uint32_t read = read_mono(sound.file, info.channels, &mono);
        if (read != MUSIC_OK) return read;
        if (mono.empty()) return MUSIC_E_FAIL;
        std::vector<int16_t> resampled;
        const uint32_t result = music_resample(mono.data(), mono.size(), info.samplerate, &resampled);
        if (result != MUSIC_OK) return result;
        out->swap(resampled);
        return MUSIC_OK;
    } catch (const std::bad_alloc &) {
        return MUSIC_E_OUTOFMEMORY;
    } catch (...) {
        return MUSIC_E_FAIL;
    }
}
