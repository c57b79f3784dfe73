// The decoded track, its play position and the mix into the console's sound.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <new>

#include "title/music.h"

namespace {

// Keeps one decoded track and adds it to the console's sound, one block of samples at a time.
// Loading replaces the track or leaves it empty, and an empty track makes the mix a no-op. The
// mixer moves the shared play position on and wraps it, and a rewind puts it back to 0, so it
// stays below the track's length whenever there is a track.
struct Music {
    std::vector<int16_t> track;
    size_t position;
    int enabled;
    int volume;
};

Music music = {{}, 0, 0, MUSIC_DEFAULT_VOLUME};

bool file_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// No track: the memory goes back, and the mix adds nothing.
void drop_track(void) {
    // Swapping with an empty temporary gives up the capacity, which clear() would keep.
    std::vector<int16_t>().swap(music.track);
    music.position = 0;
}

} // namespace

bool music_track_load(const char *path) {
    drop_track();
    std::vector<int16_t> samples;
    const uint32_t result = music_track_decode(path, &samples);
    if (result != MUSIC_OK) {
        fprintf(stderr, "[quarle music] pista no disponible (0x%08X); audio NES conservado\n",
                (unsigned)result);
        return false;
    }
    music.track.swap(samples);
    fprintf(stderr, "[quarle music] pista cargada: %.2f s, mono PCM16, 48000 Hz\n",
            (double)music.track.size() / (double)MUSIC_RATE);
    return true;
}

bool music_load(const char *program_folder) {
    try {
        char path[4096];
        const char *working = "Music/stage1.m4a";
        // A file that exists but does not decode falls through to the next candidate.
        if (file_exists(working) && music_track_load(working)) return true;
        if (!program_folder) {
            drop_track();
            return false;
        }
        snprintf(path, sizeof path, "%sassets/music/stage1.m4a", program_folder);
        if (file_exists(path) && music_track_load(path)) return true;
        snprintf(path, sizeof path, "%sassets/music/overworld-theme.wav", program_folder);
        return music_track_load(path);
    } catch (...) {
        drop_track();
        return false;
    }
}

void music_rewind(void) {
    music.position = 0;
}

const std::vector<int16_t> &music_track(void) {
    return music.track;
}

size_t music_position(void) {
    return music.position;
}

void music_mix(int16_t *samples, int count, bool on, int volume) {
    if (!on || !samples || count <= 0 || music.track.empty()) return;
    if (volume < 0) volume = 0;
    if (volume > 100) volume = 100;
    const size_t length = music.track.size();
    for (int i = 0; i < count; i++) {
        // The sum is worked out in int and then clamped: 32000 plus a track sample of 2000 at
        // volume 100 is 34000, stored as 32767.
        int value = samples[i] + volume * music.track[music.position] / 100;
        if (value < -32768) value = -32768;
        if (value > 32767) value = 32767;
        samples[i] = (int16_t)value;
        if (++music.position >= length) music.position = 0;
    }
}

void music_set(int enabled, int volume) {
    music.enabled = enabled;
    music.volume = volume;
}

void music_mix_block(int16_t *samples, int count) {
    // While the phase is inactive the mix returns before it moves the position, so the track later
    // resumes where it stopped unless a restart rewound it.
    music_mix(samples, count, music.enabled && music_phase()->active, music.volume);
}
