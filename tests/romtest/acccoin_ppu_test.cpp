// AccuracyCoin on the whole console at the default clock alignment, driven by
// the host's AccuracyCoin driver: every row of its picture-processor pages
// must pass.
#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "host/acccoin.h"

namespace {

const char *const kRom = QUARLE_TESTROMS_DIR "/AccuracyCoin/AccuracyCoin.nes";

// Takes names that begin with "PPU" and the one page whose whole name is "Sprite Evaluation"; rows
// of other pages are not judged here.
bool picture_processor_page(const char *name) {
    return !strncmp(name, "PPU", 3) || !strcmp(name, "Sprite Evaluation");
}

TEST(AccuracyCoinOnTheConsole, EveryPictureProcessorRowPasses) {
    std::ifstream rom(kRom, std::ios::binary);
    ASSERT_TRUE(rom) << "cannot open " << kRom;
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(rom)), {});
    ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << kRom;
    static AccCoinTables tables;
    char why[160];
    // The tables are read out of the loaded cartridge's PRG, so this has to follow cart_load_ines.
    ASSERT_TRUE(acccoin_read_tables(cart.prg, cart.prg_size, &tables, why, sizeof why)) << why;

    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    AccCoinDriver driver;
    acccoin_driver_reset(&driver);
    // The cap is 36,000 frames, about ten minutes of console time. Running into it leaves `done`
    // false, which the assertion after the loop reports.
    for (int frame = 0; frame < 60 * 600 && !driver.done; frame++) {
        hw_set_buttons(0, acccoin_driver_step(&driver));
        run_frame();
    }
    ASSERT_TRUE(driver.done && !driver.timeout) << "the ROM did not finish its run";

    int rows = 0;
    const uint8_t *ram = hw_cpu_ram();
    for (int p = 0; p < tables.page_count; p++) {
        const AccCoinPage &page = tables.pages[p];
        if (!picture_processor_page(page.name)) continue;
        for (int r = 0; r < page.rows; r++) {
            const AccCoinEntry &e = tables.entries[page.first_entry + r];
            if (!e.counted) continue;
            rows++;
            // The mask folds an address into the 2 KB of RAM: $0C05 reads byte $405.
            const uint8_t result = ram[e.address & 0x7FF];
            // Bit 0 set means a pass. Otherwise the bits above the lowest two are the error
            // number: $0A fails with error 2. Both numbers print in hex.
            EXPECT_TRUE(result & 1) << page.name << ": " << e.name << " gave " << std::hex
                                    << (int)result << " (error " << result / 4 << ")";
        }
    }
    // Without a minimum, the test would pass with no row checked if no page name matched.
    EXPECT_GT(rows, 30);
}

} // namespace
