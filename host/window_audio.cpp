/*
 * Opens a mono 16-bit output device and moves the machine's sound to it in blocks. Opening records
 * the device and its rate and sets up the machine's audio at that rate. Each drain then reads
 * until the machine has no more, mixes in the title's sound and queues a block only when the gate
 * lets it through. Without a device, id and rate stay 0 and the drain still empties the machine.
 */
#include "host/window_audio.h"

#include <SDL.h>

#include "console/machine.h"
#include "host/diagnostics.h"
#include "host/game_extension.h"
#include "host/settings.h"

namespace {

enum { AUDIO_BLOCK = 4096 };

struct AudioDevice {
    SDL_AudioDeviceID id;
    int rate;
};

AudioDevice device;

} // namespace

bool audio_gate_open(const AudioGateInputs *in) {
    if (!in->device || in->fast || in->menu_open || in->unfocused || in->selecting || !in->enabled)
        return false;
    const int tenth = in->rate > 0 ? in->rate / 10 : 0;
    // The limit is a tenth of a second in bytes, two per sample: 9600 at 48000 Hz. A rate of 0
    // makes the limit 0, which keeps the gate shut.
    return in->queued_bytes < 2u * (uint32_t)tenth;
}

void audio_apply_volume(int16_t *samples, int count, int volume) {
    if (volume >= 100) return;
    // The product is computed as an int, so it may exceed 16 bits; the division rounds towards
    // zero, so -1001 at volume 50 becomes -500.
    for (int i = 0; i < count; i++) samples[i] = (int16_t)(samples[i] * volume / 100);
}

void window_audio_open(void) {
    device = {};
    SDL_AudioSpec wanted, obtained;
    // The callback left null here puts SDL in its queueing mode, which SDL_QueueAudio needs.
    SDL_zero(wanted);
    SDL_zero(obtained);
    wanted.freq = game_ext_audio_rate();
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 1024;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        diag_error_print("SDL audio: %s (continuing without sound)\n", SDL_GetError());
    } else {
        device = {id, obtained.freq};
        // SDL opens a device paused; it is started only once the machine's audio is set up for the
        // obtained rate.
        if (hw_audio_init(obtained.freq)) SDL_PauseAudioDevice(id, 0);
    }
    const char *driver = SDL_GetCurrentAudioDriver();
    diag_log("audio device=%u driver=%s rate=%d game_controllers=%d", (unsigned)device.id,
             device.id && driver ? driver : "none", device.rate, SDL_NumJoysticks());
}

void window_audio_close(void) {
    if (device.id) SDL_CloseAudioDevice(device.id);
    device = {};
}

uint32_t window_audio_device(void) {
    return device.id;
}

int window_audio_rate(void) {
    return device.rate;
}

bool window_audio_pending(void) {
    return device.id && SDL_GetQueuedAudioSize(device.id) > 0;
}

void window_audio_drain(bool fast, bool menu_open, bool unfocused, bool selecting,
                        AudioCounts *counts) {
    const GameExtension *g = game_ext_get();
    const HostSettings *s = host_settings();
    int16_t block[AUDIO_BLOCK];
    for (;;) {
        const int count = hw_audio_read(block, AUDIO_BLOCK);
        if (count <= 0) return;
        if (g->music) g->music(g->user, s->music_enabled, s->music_volume);
        game_ext_audio_mix(block, count);
        counts->produced += (uint64_t)count;
        // Built anew for each block, since the queue grows with the blocks accepted before it.
        const AudioGateInputs gate = {device.id != 0,
                                      fast,
                                      menu_open,
                                      unfocused,
                                      selecting,
                                      s->audio_enabled != 0,
                                      device.id ? SDL_GetQueuedAudioSize(device.id) : 0,
                                      device.rate};
        // A refused block is dropped, not kept for later: reading goes on so that old sound does
        // not pile up, and only produced counts it.
        if (!audio_gate_open(&gate)) continue;
        audio_apply_volume(block, count, s->volume);
        SDL_QueueAudio(device.id, block, (uint32_t)count * 2);
        counts->queued += (uint64_t)count;
    }
}
