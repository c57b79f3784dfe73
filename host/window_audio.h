// The game window's sound: the SDL playback device in queue mode, and the
// drain of the machine's sound ring into its queue once per frame. The
// ring is emptied every frame; the queue is kept near 100 ms, and a block
// beyond that is dropped whole rather than let latency build up.
#pragma once

#include <stdint.h>

// What decides whether one block is queued.
struct AudioGateInputs {
    bool device;    // a device is open
    bool fast;      // fast-forward or disk fast loading
    bool menu_open; // paused by the menu
    bool unfocused; // paused while unfocused
    bool selecting; // the title's watcher drives the title screen
    bool enabled;   // [Audio] Enabled
    uint32_t queued_bytes;
    int rate; // the device's obtained rate
};

// Queue the block: a device, sound on, nothing pausing or hurrying the game,
// and less than 100 ms (twice rate / 10 bytes of mono 16-bit) queued.
bool audio_gate_open(const AudioGateInputs *in);
// Volume below 100 scales every sample by volume / 100, truncated toward 0.
void audio_apply_volume(int16_t *samples, int count, int volume);

// Opens the default device for the game's rate, mono signed 16-bit, 1,024
// sample buffers, starts the machine's sound at the obtained rate and
// unpauses. Without a device: "SDL audio: ... (continuing without sound)".
void window_audio_open(void);
void window_audio_close(void);
uint32_t window_audio_device(void); // 0: none
int window_audio_rate(void);        // 0 without a device
bool window_audio_pending(void);    // the device still plays queued sound

// Samples produced by the machine and queued to the device so far.
struct AudioCounts {
    uint64_t produced, queued;
};

// Empties the sound ring in blocks of 4,096 samples through the title's
// music mixer, queueing each block the gate lets through.
void window_audio_drain(bool fast, bool menu_open, bool unfocused, bool selecting,
                        AudioCounts *counts);
