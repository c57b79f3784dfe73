// The cartridge loader with the machine around it. An input that begins
// "NES\x1A" is an image file as it stands; any other picks a board of the
// table (fuzz_cart_image) and is then a list of register writes: address
// high and low byte and value, each followed by a read. The machine then
// runs a few thousand instructions, so that the boards' counters, IRQs and
// the picture processor's fetches go through what the writes set up.
#include <string.h>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "tests/fuzz/fuzz_cart_image.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

enum { HEADER_CHOICE = 3, MAX_WRITES = 512, STEPS = 3000 };

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet_output();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const bool raw = size >= 4 && memcmp(data, "NES\x1A", 4) == 0;
    std::vector<uint8_t> image = raw ? std::vector<uint8_t>(data, data + size)
                                     : fuzz_cart_image(data, size);
    if (image.size() > CART_IMAGE_FILE_LIMIT) return 0;
    if (!cart_load_ines(image.data(), (uint32_t)image.size())) return 0;
    hw_set_region(cart_header_pal() ? 1 : 0);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    if (!raw) {
        size_t writes = 0;
        for (size_t i = HEADER_CHOICE; i + 3 <= size && writes < MAX_WRITES; i += 3, writes++) {
            const uint16_t address = (uint16_t)(data[i] << 8 | data[i + 1]);
            hw_write(address, data[i + 2]);
            hw_read((uint16_t)(address ^ 0x0F0F));
        }
    }
    for (int i = 0; i < STEPS; i++) run_step();
    return 0;
}
