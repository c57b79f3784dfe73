// Whole-console frames per second of a disk program on the interpreter:
// fdsirqtests on the test BIOS, past its boot, with the sound output on as
// the player runs (the drive, the timer and the disk sound clocked every
// CPU cycle).
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <vector>

#include "console/fds_bios.h"
#include "console/fds_image.h"
#include "console/frame_runner.h"
#include "console/machine.h"

namespace {

const char *const kDisk = QUARLE_TESTROMS_DIR "/fdsirqtests/fdsirqtests.fds";

void BM_FdsirqtestsFramesAudio(benchmark::State &state) {
    FILE *f = fopen(kDisk, "rb");
    if (!f) {
        state.SkipWithError("cannot open fdsirqtests");
        return;
    }
    std::vector<uint8_t> image(1 << 20);
    image.resize(fread(image.data(), 1, image.size(), f));
    fclose(f);
    FdsBiosCheck bios;
    if (fds_bios_check_file(QUARLE_FDS_TEST_BIOS, 0, true, &bios) != FDS_BIOS_OK ||
        !cart_load_fds(bios.bytes, 8192, image.data(), (uint32_t)image.size(), nullptr)) {
        state.SkipWithError("the disk does not load on the test BIOS");
        return;
    }
    free(bios.bytes);
    hw_audio_init(48000);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    int16_t drain[4096];
    for (int i = 0; i < 120; i++) { // past the boot and the tests
        run_frame();
        while (hw_audio_read(drain, 4096) > 0) {
        }
    }
    for (auto _ : state) {
        run_frame();
        while (hw_audio_read(drain, 4096) > 0) {
        }
    }
    hw_audio_init(0);
    state.counters["frames/s"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FdsirqtestsFramesAudio)->Unit(benchmark::kMillisecond);

} // namespace
