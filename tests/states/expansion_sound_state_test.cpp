// Save states of machines whose boards carry sound chips, through the state
// code itself. The Namco 163 and 5B keep all they are in the cartridge
// record, so a loaded state runs on exactly as the saved machine did. The
// VRC7's FM core is not in the record: the load rebuilds it from the FM
// registers, so every load of one state runs alike, but not like the run
// that was never saved (its operators' phases and envelopes start afresh).
#include <gtest/gtest.h>

#include "tests/common/register_program.h"
#include "tests/states/state_machine.h"

namespace {

std::vector<RegisterWrite> chip_program(uint16_t mapper) {
    std::vector<RegisterWrite> w;
    if (mapper == 19) {
        w.push_back({0xF800, 0x80});
        for (int i = 0; i < 16; i++) w.push_back({0x4800, (uint8_t)(i * 29 + 3)});
        w.push_back({0xF800, 0x80 | 0x78});
        const uint8_t ch7[8] = {0x21, 0, 0x43, 0, 256 - 32, 0, 0, 0x3C};
        for (uint8_t v : ch7) w.push_back({0x4800, v});
    } else if (mapper == 69) {
        const uint8_t regs[][2] = {{0, 0x40}, {2, 0x77}, {3, 1},     {6, 7},    {7, 0x30},
                                   {8, 15},   {9, 0x10}, {11, 0x80}, {13, 0x0E}};
        add_port_writes(w, 0xC000, 0xE000, regs);
    } else {
        const uint8_t regs[][2] = {{0x30, 0x30}, {0x10, 0xAC}, {0x20, 0x19},
                                   {0x31, 0x53}, {0x11, 0x40}, {0x21, 0x3A}};
        add_port_writes(w, 0x9010, 0x9030, regs);
    }
    return w;
}

TEST(ExpansionSoundStates, LoadsRunOnAsTheBoardKeepsItsChip) {
    for (uint16_t mapper : {19, 69, 85}) {
        SCOPED_TRACE(mapper);
        const std::vector<uint8_t> rom = register_program_image(mapper, -1, chip_program(mapper));
        ASSERT_TRUE(cart_load_ines(rom.data(), (uint32_t)rom.size()));
        power_on(false);
        run_frames(30);
        std::string message;
        const std::vector<uint8_t> state = build_image(&message);
        ASSERT_FALSE(state.empty()) << message;
        const std::vector<uint64_t> never_saved = run_frames(10);
        ASSERT_EQ(apply_image(state), "");
        const std::vector<uint64_t> first_load = run_frames(10);
        ASSERT_EQ(apply_image(state), "");
        EXPECT_EQ(run_frames(10), first_load);
        if (mapper == 85)
            EXPECT_NE(first_load, never_saved);
        else
            EXPECT_EQ(first_load, never_saved);
    }
}

} // namespace
