// The launcher's live preview: while the launcher shows the title's menu the
// prepared game runs silently behind it on the console, in real time; its
// title music plays and, once the game reaches its own demo, the demo's
// picture is shown. The preview borrows the process's console: it saves the
// few host values it disturbs and restores them when it stops (the host
// loads its cartridge again after the launcher in any case). Main thread
// only. preview_set_rom is in title/title_layer.h.
#pragma once

#include <stdint.h>

// The launcher's preview provider: at most 4 emulated frames per call, the
// 256 x 240 picture while the demo shows (and no key hid it), else null.
// `idle`: no dialog is open and no navigation key was pressed this frame.
const uint32_t *preview_frame(int sound_on, int volume, int idle);

// The launcher's input hook (its arguments are ignored): stops, and the
// next frame starts the game again from power-on.
void preview_reset(int event_type, int scancode);

// Closes the audio device and gives the console back.
void preview_stop(void);

// What the preview is doing, for tests.
struct PreviewStatus {
    bool tried, active, audio_failed, demo, picture_ready;
    uint32_t audio_device; // 0: none open
};
void preview_status(PreviewStatus *out);
// Test only: the preview's performance counter (ticks at SDL's performance
// frequency; null: SDL's own).
void preview_set_clock(uint64_t (*clock)(void));
