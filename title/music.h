// The background track under the game's rounds: one music file decoded at
// game start into 48000 Hz mono 16-bit samples, a phase watcher over a few
// RAM bytes that says when the track sounds and when it starts over, and the
// mix into each block of console samples. Main thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

enum {
    MUSIC_RATE = 48000,
    MUSIC_MAX_SAMPLES = 33554432, // of the file, and of the track at 48000 Hz
    MUSIC_MAX_READS = 200000,
    MUSIC_DEFAULT_VOLUME = 35,
};

// Result codes of a decode, printed "%08X"; 0 is success.
enum : uint32_t {
    MUSIC_OK = 0,
    MUSIC_E_FAIL = 0x80004005u,
    MUSIC_E_INVALIDARG = 0x80070057u,
    MUSIC_E_OUTOFMEMORY = 0x8007000Eu,
};

// ---- decoding ------------------------------------------------------------------
// Decodes a WAV, FLAC, Ogg (Vorbis or Opus) or MP3 file, recognised by its
// content, into `out`: each frame the integer mean of its channels
// (truncated toward zero), then resampled linearly to 48000 Hz with
// half-away-from-zero rounding. `out` is only written on success.
uint32_t music_track_decode(const char *path, std::vector<int16_t> *out);

// The resampling alone: `count` samples at `rate` Hz (8000..192000) to 48000
// Hz. MUSIC_E_INVALIDARG when the result would be empty or over the cap.
uint32_t music_resample(const int16_t *in, size_t count, int rate, std::vector<int16_t> *out);

// ---- the track -----------------------------------------------------------------------
// Empties the track, then decodes `path` into it, with one line on standard
// error either way ("pista cargada" or "pista no disponible (CODE)").
bool music_track_load(const char *path);
// Game start: "Music/stage1.m4a" of the working folder, then in
// `program_folder` (ending in a separator; null when the program's path
// could not be read) assets/music/stage1.m4a and assets/music/overworld-
// theme.wav. The first two are tried only when they exist; the last always,
// so that a start without any track says so once. False with an empty track
// when none decodes.
bool music_load(const char *program_folder);
void music_rewind(void);
const std::vector<int16_t> &music_track(void);
size_t music_position(void);

// Adds the track into `samples` at the volume (0..100), looping it; nothing
// unless `on` and there is a track.
void music_mix(int16_t *samples, int count, bool on, int volume);

// ---- the phase -----------------------------------------------------------------------
struct MusicPhase {
    uint8_t phase; // the last phase number seen (RAM $0041)
    int32_t active;
    int32_t latched;
};

enum { MUSIC_PHASE_SAMPLE_BYTES = 11 };
enum { MUSIC_ACTIVE = 1, MUSIC_RESTART = 2 };

// The RAM bytes the phase is decided on, in order: $0030 $0040 $0041 $0051
// $06A2 $00FD $06F2 $0300 $0316 $0320 $0336.
void music_phase_sample(uint8_t s[MUSIC_PHASE_SAMPLE_BYTES]);
// One step of the phase: MUSIC_ACTIVE and MUSIC_RESTART bits. Only
// `allow_start` may switch the track on.
int music_phase_update(MusicPhase *state, const uint8_t s[MUSIC_PHASE_SAMPLE_BYTES],
                       bool allow_start);
// The game start's reset.
void music_phase_reset(void);
// Samples RAM, updates the phase, rewinds on a restart and reports a change
// of the track's state on standard error.
void music_phase_watch(bool allow_start);
const MusicPhase *music_phase(void);

// ---- the host's music settings ----------------------------------------------------------
// MusicEnabled and MusicVolume (before each mix).
void music_set(int enabled, int volume);
// The mix with the stored settings and the phase's state.
void music_mix_block(int16_t *samples, int count);
