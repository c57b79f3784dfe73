/*
 * Runs the prepared cartridge on the process's console while the launcher is open and hands out
 * its picture during the demo. preview_frame drives it: the first call after a path is set or a
 * reset loads and powers on the game through start, and later calls run the frames that have come
 * due on the clock. State sits in the one preview record, where tried keeps a failed start from
 * being repeated until forget_progress clears it. stop puts back what start saved, so it runs
 * before the path or the progress changes.
 */
#include "title/launcher_preview.h"

#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include "console/build_identity.h"
#include "console/cart.h"
#include "console/event_ring.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "title/title_layer.h"
#include "platform/file_read.h"

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr int MAX_FRAMES_PER_CALL = 4;
// At 60 frames a second a frame makes about 800 samples, so one read of this size has room for a
// whole frame's sound.
constexpr int SAMPLES_PER_FRAME_MAX = 2048;
// About 83 ms at 48 kHz mono: the sound stays close to the picture.
constexpr Uint32 QUEUE_LIMIT_BYTES = 8000;

// The game's RAM that tells its screens apart: $0030 non-zero once the
// game runs, $0050 the screen (1 the title, 6 and 7 the demo), $0055 set
// while the demo plays.
constexpr uint16_t RAM_RUNNING = 0x0030, RAM_SCREEN = 0x0050, RAM_DEMO = 0x0055;
constexpr uint8_t SCREEN_TITLE = 1, SCREEN_DEMO = 6, SCREEN_DEMO_ON = 7;

// Host values that start overwrites. They mean something only while the preview is active, when
// stop writes them back.
struct Saved {
    bool interp_only;
    uint32_t frame;
    RunCycleTotals totals;
};

struct Preview {
    char *rom_path;
    SDL_AudioDeviceID device;
    bool tried, active, audio_failed, demo, picture_ready;
    // next is the time the next frame is due, period the length of one frame.
    uint64_t next, period; // performance-counter ticks
    Saved saved;
} preview;

uint64_t system_counter(void) {
    return SDL_GetPerformanceCounter();
}

uint64_t (*counter)(void) = system_counter;

void close_device(void) {
    if (preview.device) SDL_CloseAudioDevice(preview.device);
    preview.device = 0;
}

void stop(void) {
    close_device();
    // A second call ends here, so old saved values are not written over what the host has set
    // since.
    if (!preview.active) return;
    hw_audio_init(0);
    run_set_native(!preview.saved.interp_only);
    event_ring_frame = preview.saved.frame;
    run_set_cycle_totals(&preview.saved.totals);
    preview.active = false;
}

void forget_progress(void) {
    preview.tried = false;
    preview.demo = false;
    preview.audio_failed = false;
    preview.picture_ready = false;
}

// The first frame: the game from power-on, when the file is the supported
// cartridge.
bool start(void) {
    // Set before anything can fail, so that an unreadable or unsupported file is tried once and
    // not on each launcher frame.
    preview.tried = true;
    uint8_t *image = nullptr;
    size_t size = 0;
    FileReadResult read;
    if (!file_read_all(preview.rom_path, CART_IMAGE_FILE_LIMIT, &image, &size, &read)) return false;
    const bool loaded = cart_load_ines(image, (uint32_t)size);
    free(image);
    if (!loaded || cart_prg_id() != build_identity.prg_id) return false;

    // Read before the calls below change these values. A failure above returns with active still
    // false, so stop has nothing to restore.
    preview.saved.interp_only = !run_native_enabled();
    preview.saved.frame = event_ring_frame;
    preview.saved.totals = *run_cycle_totals();
    run_set_native(true);
    hw_set_audio_stage(1);
    hw_set_region(0);
    hw_power_on(0);
    run_power_on();
    hw_audio_init(SAMPLE_RATE);
    const double ticks = hw_frame_period() * (double)SDL_GetPerformanceFrequency();
    // At least one tick, because a period of 0 would never move next forward.
    preview.period = ticks >= 1 ? (uint64_t)ticks : 1;
    preview.next = counter();
    preview.active = true;
    return true;
}

void update_device(int sound_on, int volume) {
    if (!sound_on || volume < 1) {
        close_device();
        // Turning the sound off also forgets a failure, so turning it on again retries the device.
        preview.audio_failed = false;
        return;
    }
    if (preview.device || preview.audio_failed) return;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        preview.audio_failed = true;
        return;
    }
    SDL_AudioSpec want = {};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = 1024;
    // SDL opens the device paused; run_one_frame starts it once there are samples in the queue.
    preview.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!preview.device) preview.audio_failed = true;
}

void run_one_frame(int volume, int idle) {
    hw_set_buttons(0, 0);
    hw_set_buttons(1, 0);
    run_frame();
    const uint8_t *ram = hw_cpu_ram();
    const uint8_t running = ram[RAM_RUNNING], screen = ram[RAM_SCREEN];
    // Screen 7 counts only as the continuation of a demo seen on the frame before; reached any
    // other way it is not the demo.
    const bool demo = running != 0 && ((screen == SCREEN_DEMO && ram[RAM_DEMO] != 0) ||
                                       (preview.demo && screen == SCREEN_DEMO_ON));
    // The picture is armed only on the change into the demo. If a key hides it later, it stays
    // hidden until another demo begins.
    if (demo && !preview.demo) preview.picture_ready = idle != 0;
    preview.demo = demo;

    int16_t samples[SAMPLES_PER_FRAME_MAX];
    // Read before the checks below, so sound from other screens or beyond the queue limit is
    // dropped and not played late.
    const int count = hw_audio_read(samples, SAMPLES_PER_FRAME_MAX);
    if (!preview.device || running == 0 || screen != SCREEN_TITLE || count <= 0 ||
        SDL_GetQueuedAudioSize(preview.device) >= QUEUE_LIMIT_BYTES)
        return;
    const int scale = volume > 100 ? 100 : volume;
    for (int i = 0; i < count; i++) samples[i] = (int16_t)(samples[i] * scale / 100);
    if (SDL_QueueAudio(preview.device, samples, (Uint32)(count * sizeof samples[0])) != 0) {
        close_device();
        preview.audio_failed = true;
        return;
    }
    SDL_PauseAudioDevice(preview.device, 0);
}

} // namespace

void preview_set_rom(const char *path) {
    stop();
    forget_progress();
    free(preview.rom_path);
    preview.rom_path = path ? strdup(path) : nullptr;
}

void preview_reset(int, int) {
    stop();
    forget_progress();
}

void preview_stop(void) {
    stop();
}

const uint32_t *preview_frame(int sound_on, int volume, int idle) {
    if (!preview.rom_path) return nullptr;
    if (!preview.tried) {
        if (!start()) return nullptr;
    } else if (!preview.active) {
        return nullptr;
    }
    update_device(sound_on, volume);
    if (!idle) preview.picture_ready = false;

    const uint64_t now = counter();
    // Far behind (a stalled launcher): start again from now rather than
    // running frames to catch up.
    if (now > preview.next && now - preview.next > MAX_FRAMES_PER_CALL * preview.period)
        preview.next = now;
    // With period 10 and next 100, a call at 125 runs the frames due at 100, 110 and 120 and
    // leaves next at 130.
    for (int i = 0; i < MAX_FRAMES_PER_CALL && now >= preview.next; i++) {
        preview.next += preview.period;
        run_one_frame(volume, idle);
    }
    return preview.demo && preview.picture_ready ? hw_frame_rgb() : nullptr;
}

void preview_set_clock(uint64_t (*clock)(void)) {
    counter = clock ? clock : system_counter;
}

void preview_status(PreviewStatus *out) {
    out->tried = preview.tried;
    out->active = preview.active;
    out->audio_failed = preview.audio_failed;
    out->demo = preview.demo;
    out->picture_ready = preview.picture_ready;
    out->audio_device = preview.device;
}
