// The test game module against the real CPU, cartridge loader, board and
// sound processor: a run with native execution and one without give the
// same per-frame hash lines.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/native_module.h"
#include "tests/bus/fakes.h"
#include "tests/bus/hash_lines.h"

namespace {

// The program test_module.c compiles; 8000 and 8005 have native code.
const uint8_t PROGRAM[] = {0xA9, 0x05, 0x8D, 0x00, 0x02, 0xEE, 0x01,
                           0x02, 0xAD, 0x01, 0x02, 0x4C, 0x05, 0x80};

void power_on_real_chips(void) {
    const std::vector<uint8_t> image = fake_nrom_image(PROGRAM, sizeof PROGRAM);
    fake_reset();
    EXPECT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size()));
    EXPECT_TRUE(hw_set_region(0));
    hw_power_on(5);
    run_power_on();
}

TEST(NativeRunOnRealChips, NativeAndInterpretedRunsHashAlike) {
    native_module_set_expected(0x12345678u, 0x9ABCDEF0u);
    char message[256];
    ASSERT_TRUE(native_module_load(MODULE_OK_PATH, message, sizeof message)) << message;
    const uint64_t native_before = run_cycle_totals()->native;
    const std::vector<std::string> native = traced_run(power_on_real_chips, true, 4);
    EXPECT_GT(run_cycle_totals()->native, native_before + 4 * 10000);
    const std::vector<std::string> interpreted = traced_run(power_on_real_chips, false, 4);
    EXPECT_EQ(native, interpreted);
    EXPECT_EQ(hw.ram[0x200], 0x05);
    native_module_unload();
}

} // namespace
