// The battery-save reader: any file as the save of a cartridge with battery
// storage (the first byte picks the board, as in the cartridge target).
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/battery_save.h"
#include "tests/fuzz/fuzz_cart_image.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

char save_path[] = "/tmp/quarle-fuzz-save-XXXXXX";

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    const int fd = mkstemp(save_path);
    if (fd >= 0) close(fd);
    atexit([] { unlink(save_path); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // Battery on, no CHR ROM, the smallest PRG: the board and the save.
    const uint8_t choice[3] = {data[0], 0x02, 0x00};
    std::vector<uint8_t> image = fuzz_cart_image(choice, sizeof choice);
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) return 0;
    hw_power_on(0);
    run_power_on();
    FILE *file = fopen(save_path, "wb");
    if (!file) return 0;
    const bool written = fwrite(data + 1, 1, size - 1, file) == size - 1;
    if (fclose(file) != 0 || !written) return 0;
    for (int region = 0; region < 2; region++) {
        if (load_battery_save(save_path, region)) {
            uint8_t copy[65536];
            const uint32_t bytes = hw_save_region_size(region);
            if (bytes <= sizeof copy) hw_save_region_get(region, copy, bytes);
        }
    }
    return 0;
}
