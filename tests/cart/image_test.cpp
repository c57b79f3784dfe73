// Cartridge images: checksums, header parsing and repair, loading into the
// cartridge record, refusals of bad images, the metadata check and the
// disk-image probe.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "console/cart.h"
#include "console/mapper.h"
#include "tests/cart/image_builder.h"

using namespace carttest;

namespace {

// Both checksum functions take the running value first, so a long input can be fed in pieces. The
// expected numbers are the published check values of CRC-32 (poly 0xEDB88320) and 32-bit FNV-1a,
// and a failure here means the algorithm changed.
TEST(Checksums, Crc32AndFnv1a) {
    const uint8_t *digits = (const uint8_t *)"123456789";
    EXPECT_EQ(crc32_update(0, digits, 9), 0xCBF43926u);
    // The result of the first four digits is the start value for the other five, and must equal
    // the one-pass result above.
    EXPECT_EQ(crc32_update(crc32_update(0, digits, 4), digits + 4, 5), 0xCBF43926u);
    EXPECT_EQ(crc32_update(0, digits, 0), 0u);
    // Zero bytes give the start value back, and the null pointer must not be read.
    EXPECT_EQ(cart_fnv1a32(CART_FNV1A32_BASIS, nullptr, 0), 0x811C9DC5u);
    EXPECT_EQ(cart_fnv1a32(CART_FNV1A32_BASIS, (const uint8_t *)"a", 1), 0xE40C292Cu);
    EXPECT_EQ(cart_fnv1a32(CART_FNV1A32_BASIS, (const uint8_t *)"foobar", 6), 0xBF9CF968u);
}

// iNES headers: the work RAM and CHR RAM each board gets from bytes 6-8.
struct HeaderCase {
    const char *name;
    uint16_t mapper;
    // prg_16k and chr_8k are in the header's own units: 2 and 1 mean 32 KB of PRG and 8 KB of CHR.
    // A chr_8k of 0 means no CHR ROM. In flags6 these rows use bit 0 for vertical mirroring and
    // bit 1 for the battery.
    uint8_t prg_16k, chr_8k, flags6, byte8;
    // Expected sizes in bytes, with volatile and battery-backed PRG RAM kept apart. The battery
    // bit can move the whole amount from one to the other: MMC1 expects 32768 and 0 without it, 0
    // and 32768 with it.
    uint32_t prg_ram, prg_nvram, chr_ram;
    // Not always a copy of the header bit: the LROG017 row has flags6 0 and still expects 1, so
    // there the board number decides.
    uint8_t four_screen;
};

// clang-format off
const HeaderCase kInesCases[] = {
    {"NROM", 0, 2, 1, 0x01, 0, 0, 0, 0, 0},
    {"NROM byte 8 taken as it stands", 0, 2, 1, 0, 1, 8192, 0, 0, 0},
    {"MMC1 defaults to 32 KB", 1, 8, 0, 0, 0, 32768, 0, 8192, 0},
    {"MMC1 battery", 1, 8, 0, 0x02, 0, 0, 32768, 8192, 0},
    {"MMC1 byte 8", 1, 8, 0, 0, 2, 16384, 0, 8192, 0},
    {"MMC3 defaults to 8 KB", 4, 8, 8, 0, 0, 8192, 0, 0, 0},
    {"MMC5 defaults to 64 KB", 5, 8, 8, 0, 0, 65536, 0, 0, 0},
    {"VRC6 at least 8 KB", 24, 8, 8, 0, 0, 8192, 0, 0, 0},
    {"Namco 163 without battery", 19, 8, 8, 0, 0, 0, 0, 0, 0},
    {"Namco 163 with battery", 19, 8, 8, 0x02, 0, 0, 8192, 0, 0},
    {"Bandai FCG battery is the EEPROM", 16, 8, 8, 0x02, 0, 0, 256, 0, 0},
    {"Bandai FCG without battery", 16, 8, 8, 0, 0, 0, 0, 0, 0},
    {"Taito X1-005", 80, 8, 8, 0, 0, 128, 0, 0, 0},
    {"Taito X1-017 battery", 82, 8, 8, 0x02, 0, 0, 5120, 0, 0},
    {"BA-JUMP2", 153, 8, 0, 0, 0, 0, 8192, 8192, 0},
    {"Datach battery", 157, 8, 0, 0x02, 0, 0, 128, 8192, 0},
    {"LZ93D50 with 24C01", 159, 8, 8, 0, 0, 0, 128, 0, 0},
    {"CPROM CHR RAM", 13, 2, 0, 0, 0, 0, 0, 16384, 0},
    {"Oeka Kids CHR RAM", 96, 8, 0, 0, 0, 0, 0, 32768, 0},
    {"TQROM always has CHR RAM", 119, 8, 8, 0, 0, 0, 0, 8192, 0},
    {"LROG017 four-screen", 77, 8, 8, 0, 0, 0, 0, 8192, 1},
    {"Namco 175 has no RAM without battery", 210, 8, 8, 0, 1, 0, 0, 0, 0},
    {"NINA-001", 34, 2, 2, 0, 0, 8192, 0, 0, 0},
    {"BNROM", 34, 8, 0, 0, 0, 0, 0, 8192, 0},
    {"DxROM with battery", 206, 8, 8, 0x02, 0, 0, 8192, 0, 0},
};
// clang-format on

TEST(Header, InesWorkRamAndChrRam) {
    for (const HeaderCase &c : kInesCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = ines_image(c.mapper, c.prg_16k * 16, c.chr_8k * 8, c.flags6);
        // Byte 8 has no parameter in the builder, so it is patched in afterwards. In a plain iNES
        // header it counts PRG RAM in 8 KB units, so the "MMC1 byte 8" row's 2 becomes 16384 bytes
        // in place of the 32 KB default.
        image[8] = c.byte8;
        CartHeader h;
        // h starts uninitialised, so a failed parse has to end the test before the fields are
        // compared.
        ASSERT_TRUE(cart_parse_header(image.data(), (uint32_t)image.size(), &h));
        EXPECT_EQ(h.mapper, c.mapper);
        EXPECT_EQ(h.nes2, 0);
        EXPECT_EQ(h.prg_size, c.prg_16k * 16384u);
        EXPECT_EQ(h.chr_size, c.chr_8k * 8192u);
        EXPECT_EQ(h.prg_ram_size, c.prg_ram);
        EXPECT_EQ(h.prg_nvram_size, c.prg_nvram);
        EXPECT_EQ(h.chr_ram_size, c.chr_ram);
        EXPECT_EQ(h.four_screen, c.four_screen);
        // No row sets the trainer bit (0x04) in flags6, so the PRG ROM starts right after the
        // 16-byte header.
        EXPECT_EQ(h.data_offset, 16u);
    }
}

TEST(Header, Nes2Fields) {
    std::vector<uint8_t> image = ines_image(0, 32, 8, 0x0B); // vertical, battery, four-screen
    image[7] |= 0x02;                                        // console type 2
    make_nes2(image, 5);
    // This has to follow make_nes2, which puts the submapper in the high nibble of the same byte.
    // The OR keeps that 5 and adds the mapper bits: 2 << 8 is the 0x200 expected below.
    image[8] |= 0x02; // mapper bits 8-11
    image[10] = 0x76; // PRG-RAM 64 << 6, PRG-NVRAM 64 << 7
    image[11] = 0x57; // CHR-RAM 64 << 7, CHR-NVRAM 64 << 5
    image[12] = 0x01; // PAL
    CartHeader h;
    ASSERT_TRUE(cart_parse_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.nes2, 1);
    EXPECT_EQ(h.mapper, 0x200);
    EXPECT_EQ(h.submapper, 5);
    EXPECT_EQ(h.prg_ram_size, 4096u);
    EXPECT_EQ(h.prg_nvram_size, 8192u);
    EXPECT_EQ(h.chr_ram_size, 8192u);
    EXPECT_EQ(h.chr_nvram_size, 2048u);
    EXPECT_EQ(h.timing, 1);
    EXPECT_EQ(h.console_type, 2);
    EXPECT_EQ(h.vertical, 1);
    EXPECT_EQ(h.battery, 1);
    EXPECT_EQ(h.four_screen, 1);

    // The exponent form: 2^(b >> 2) x ((b & 3) x 2 + 1); b = 0x3D is 2^15 x 3.
    image[9] = 0x0F;
    // 0x3D >> 2 is 15 and 0x3D & 3 is 1, so the size is 32768 x 3 = 98304. The 0xF in the low
    // nibble of byte 9 is what selects this form for PRG.
    image[4] = 0x3D;
    // The image still holds only 32 KB of PRG. The parse must succeed all the same, since
    // comparing the stated sizes with the file's length is left to loading.
    ASSERT_TRUE(cart_parse_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.prg_size, 98304u);
    // The plain form with the size nibble: (1 << 8 | 2) x 16 KB.
    image[9] = 0x01;
    image[4] = 0x02;
    ASSERT_TRUE(cart_parse_header(image.data(), (uint32_t)image.size(), &h));
    EXPECT_EQ(h.prg_size, 258u * 16384u);
}

// Every image shipped with the test ROMs: what its header states, and that it loads.
struct RomCase {
    // Relative to the test ROM folder, with forward slashes. The folder walk at the end of the
    // test looks files up by this exact text.
    const char *path;
    uint16_t mapper;
    uint8_t submapper, nes2;
    // Sizes in bytes. A chr of 0 also means that the loaded cartridge must report its CHR as RAM.
    uint32_t prg, chr, prg_ram, chr_ram;
    uint8_t vertical;
};

// clang-format off
const RomCase kTestRoms[] = {
    {"AccuracyCoin/AccuracyCoin.nes", 0, 0, 0, 32768, 8192, 0, 0, 0},
    {"MMC1_A12/mmc1_a12.nes", 1, 0, 0, 131072, 0, 32768, 8192, 0},
    {"apu_reset/4015_cleared.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_reset/4017_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_reset/4017_written.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_reset/irq_flag_cleared.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_reset/len_ctrs_enabled.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_reset/works_immediately.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/apu_test.nes", 1, 0, 0, 131072, 0, 32768, 8192, 1},
    {"apu_test/rom_singles/1-len_ctr.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/2-len_table.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/3-irq_flag.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/4-jitter.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/5-len_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/6-irq_flag_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/7-dmc_basics.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"apu_test/rom_singles/8-dmc_rates.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_dummy_reads/cpu_dummy_reads.nes", 3, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_exec_space/test_cpu_exec_space_apu.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_exec_space/test_cpu_exec_space_ppuio.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_interrupts_v2/cpu_interrupts.nes", 1, 0, 0, 81920, 0, 32768, 8192, 1},
    {"cpu_interrupts_v2/rom_singles/1-cli_latency.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_interrupts_v2/rom_singles/2-nmi_and_brk.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_interrupts_v2/rom_singles/3-nmi_and_irq.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_interrupts_v2/rom_singles/4-irq_and_dma.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"cpu_interrupts_v2/rom_singles/5-branch_delays_irq.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"exram/mmc5exram.nes", 5, 0, 0, 16384, 8192, 65536, 0, 1},
    {"instr_misc/instr_misc.nes", 1, 0, 0, 65536, 0, 32768, 8192, 1},
    {"instr_misc/rom_singles/01-abs_x_wrap.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_misc/rom_singles/02-branch_wrap.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_misc/rom_singles/03-dummy_reads.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_misc/rom_singles/04-dummy_reads_apu.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/all_instrs.nes", 1, 0, 0, 262144, 0, 32768, 8192, 1},
    {"instr_test-v5/official_only.nes", 1, 0, 0, 262144, 0, 32768, 8192, 1},
    {"instr_test-v5/rom_singles/01-basics.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/02-implied.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/03-immediate.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/04-zero_page.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/05-zp_xy.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/06-absolute.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/07-abs_xy.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/08-ind_x.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/09-ind_y.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/10-branches.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/11-stack.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/12-jmp_jsr.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/13-rts.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/14-rti.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/15-brk.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"instr_test-v5/rom_singles/16-special.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"m22chrbankingtest/0-127.nes", 22, 0, 1, 16384, 131072, 0, 0, 0},
    {"mmc3_test_2/rom_singles/1-clocking.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc3_test_2/rom_singles/2-details.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc3_test_2/rom_singles/3-A12_clocking.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc3_test_2/rom_singles/4-scanline_timing.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc3_test_2/rom_singles/5-MMC3.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc3_test_2/rom_singles/6-MMC3_alt.nes", 4, 0, 0, 32768, 8192, 8192, 0, 1},
    {"mmc5test_v2/mmc5test.nes", 5, 0, 0, 32768, 16384, 65536, 0, 0},
    {"nestest/nestest.nes", 0, 0, 0, 16384, 8192, 0, 0, 0},
    {"oam_read/oam_read.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_open_bus/ppu_open_bus.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_read_buffer/test_ppu_read_buffer.nes", 3, 0, 0, 16384, 32768, 0, 0, 1},
    {"ppu_vbl_nmi/ppu_vbl_nmi.nes", 1, 0, 0, 262144, 0, 32768, 8192, 1},
    {"ppu_vbl_nmi/rom_singles/01-vbl_basics.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/02-vbl_set_time.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/03-vbl_clear_time.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/04-nmi_control.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/05-nmi_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/06-suppression.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/07-nmi_on_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/08-nmi_off_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/09-even_odd_frames.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"ppu_vbl_nmi/rom_singles/10-even_odd_timing.nes", 0, 0, 0, 32768, 8192, 0, 0, 1},
    {"read_joy3/count_errors.nes", 3, 0, 0, 32768, 8192, 0, 0, 1},
    {"read_joy3/count_errors_fast.nes", 3, 0, 0, 32768, 8192, 0, 0, 1},
    {"read_joy3/test_buttons.nes", 3, 0, 0, 32768, 8192, 0, 0, 1},
    {"read_joy3/thorough_test.nes", 3, 0, 0, 32768, 8192, 0, 0, 1},
    {"sprite_hit_tests_2005.10.05/01.basics.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/02.alignment.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/03.corners.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/04.flip.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/05.left_clip.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/06.right_edge.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/07.screen_bottom.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/08.double_height.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/09.timing_basics.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/10.timing_order.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
    {"sprite_hit_tests_2005.10.05/11.edge_timing.nes", 0, 0, 0, 16384, 0, 0, 8192, 0},
};
// clang-format on

TEST(TestRoms, EveryImageParsesToItsHeaderAndLoads) {
    // Collects the path of each row, so that the walk over the folder can find files that no row
    // names.
    std::set<std::string> listed;
    for (const RomCase &c : kTestRoms) {
        SCOPED_TRACE(c.path);
        listed.insert(c.path);
        const std::vector<uint8_t> image = read_test_rom(c.path);
        // read_test_rom has already failed the test with a line naming the file. Returning here
        // also skips the remaining rows and the folder walk.
        if (image.empty()) return;
        CartHeader h;
        ASSERT_TRUE(cart_image_header(image.data(), (uint32_t)image.size(), &h))
            << cart_load_error();
        EXPECT_EQ(h.mapper, c.mapper);
        EXPECT_EQ(h.submapper, c.submapper);
        EXPECT_EQ(h.nes2, c.nes2);
        EXPECT_EQ(h.prg_size, c.prg);
        EXPECT_EQ(h.chr_size, c.chr);
        EXPECT_EQ(h.prg_ram_size, c.prg_ram);
        // There is no column for battery RAM: no image in the table has any, so a ROM that does
        // needs a new field in RomCase.
        EXPECT_EQ(h.prg_nvram_size, 0u);
        EXPECT_EQ(h.chr_ram_size, c.chr_ram);
        EXPECT_EQ(h.vertical, c.vertical);
        // The header check above does not touch what is loaded, so the cart fields below are only
        // meaningful after this call.
        ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << cart_load_error();
        EXPECT_EQ(cart.mapper, c.mapper);
        EXPECT_EQ(cart.prg_size, c.prg);
        EXPECT_EQ(cart.wram_size, c.prg_ram);
        EXPECT_EQ(cart.chr_is_ram, c.chr == 0);
        // The reset vector comes from the image's last 16 KB on every board here.
        const uint32_t reset_offset = 16 + c.prg - 4;
        // prg_map has one entry per 4 KB from $8000, so entry 7 covers $F000-$FFFF and the reset
        // vector at $FFFC. In the file that vector is four bytes before the end of PRG: for 32 KB
        // at 16 + 32768 - 4 = 32780.
        const uint32_t entry = cart.prg_map[7];
        // An entry is an offset into cart.prg only while neither flag is set. With a flag bit in
        // it, the indexing below would run far outside the ROM.
        ASSERT_EQ(entry & (PRG_MAP_RAM | PRG_MAP_UNMAPPED), 0u);
        // The low 12 bits of a ROM entry are zero, so OR-ing in 0xFFC adds the position inside the
        // 4 KB page.
        EXPECT_EQ(cart.prg[entry | 0xFFC], image[reset_offset]);
        EXPECT_EQ(cart.prg[entry | 0xFFD], image[reset_offset + 1]);
    }
    // A new image in the folder must get a row here.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(QUARLE_TESTROMS_DIR)) {
        if (entry.path().extension() != ".nes") continue;
        // generic_string gives forward slashes on every platform, matching the way the table
        // spells its paths.
        const std::string relative =
            std::filesystem::relative(entry.path(), QUARLE_TESTROMS_DIR).generic_string();
        // EXPECT rather than ASSERT, so that one run names every file still lacking a row.
        EXPECT_TRUE(listed.count(relative)) << relative << " has no row in kTestRoms";
    }
}

// Bad images: each refused with one sentence, the cartridge loaded before stays.
struct BadCase {
    const char *name;
    std::vector<uint8_t> image;
    // A fragment that must occur in the loader's message. It picks out the check that should
    // refuse the image, so a refusal for another reason still fails the case.
    const char *reason_part;
};

// Each push_back copies the image, so the later edits to the shared variable leave stored cases
// alone. Some cases carry on from the one before instead of building a new image, so their order
// matters.
std::vector<BadCase> bad_cases() {
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}, "shorter than the 16-byte iNES header"});
    cases.push_back({"ten bytes", {'N', 'E', 'S', 0x1A, 1, 1, 0, 0, 0, 0}, "shorter than"});
    std::vector<uint8_t> image = ines_image(0, 32, 8);
    // The fourth signature byte has to be 0x1A; the letters before it stay correct.
    image[3] = 0x1B;
    cases.push_back({"wrong signature", image, "signature"});
    image = ines_image(0, 32, 8);
    image[4] = 0;
    cases.push_back({"no PRG ROM", image, "less than the 4096"});
    image = ines_image(0, 32, 8);
    make_nes2(image, 0);
    image[9] = 0x0F;
    image[4] = 44; // 2^11 x 1: 2 KB
    cases.push_back({"NES 2.0 with 2 KB of PRG", image, "2048 bytes of PRG ROM"});
    // Byte 9 is still 0x0F from the case before, so this is the exponent form again: 108 >> 2 is
    // 27 and 108 & 3 is 0, giving 2^27 bytes, or 128 MB.
    image[4] = 108;
    cases.push_back({"NES 2.0 exponent past the limit", image, "larger than 64 MB"});
    // The exponent form moves from PRG to CHR: the high nibble of byte 9 belongs to CHR. PRG goes
    // back to a plain 2 x 16 KB, so the CHR size is the one that gets refused.
    image[9] = 0xF0;
    image[4] = 2;
    image[5] = 107; // 2^26 x 7
    cases.push_back({"NES 2.0 CHR above 64 MB", image, "CHR ROM size is larger than 64 MB"});
    image = ines_image(0, 32, 8);
    // The smallest possible shortfall, which catches an off-by-one in the comparison with the
    // file's length.
    image.resize(image.size() - 1);
    cases.push_back({"one byte short", image, "run past the end of the file"});
    image = ines_image(0, 32, 8);
    image[5] = 200;
    cases.push_back({"CHR far past the file", image, "run past the end of the file"});
    image = ines_image(0, 32, 8, 0x04); // trainer flag on a file without one
    // A trainer is 512 bytes, so the file would need at least 16 + 512 = 528 bytes before any PRG.
    // At 300 bytes the trainer itself is cut off.
    image.resize(300);
    cases.push_back({"trainer past the file", image, "trainer"});
    image = ines_image(1, 32, 8);
    // The text covers bytes 7 to 15. Bits 2-3 of 'D' (0x44) are 01, not the 10 that marks NES 2.0,
    // so byte 8 is read the iNES way: 105 x 8192 = 860160 bytes of RAM.
    memcpy(&image[7], "DiskDude!", 9); // byte 8 'i' asks for 105 x 8 KB
    image[6] = 0x10;
    cases.push_back({"DiskDude! header", image, "more than the 131072 bytes of cartridge RAM"});
    image = ines_image(4, 32, 8);
    make_nes2(image, 0);
    // The low nibble gives 64 << 11 = 131072 volatile bytes, the high one 64 << 7 = 8192 with
    // battery. Each fits the limit alone; only their sum goes past it.
    image[10] = 0x7B; // 128 KB + 8 KB
    cases.push_back({"NES 2.0 RAM over 128 KB", image, "work RAM"});
    image = ines_image(16, 32, 8);
    make_nes2(image, 0);
    // 64 << 3 is 512, in the battery-backed nibble. On this board that size describes the EEPROM,
    // as in the iNES row for board 16, which expects 256.
    image[10] = 0x30; // a 512-byte EEPROM
    cases.push_back({"EEPROM larger than its array", image, "512-byte EEPROM on board 16"});
    image = ines_image(157, 32, 8, 0x02);
    make_nes2(image, 0);
    image[10] = 0x40; // a 1 KB second EEPROM
    cases.push_back({"Datach with a 1 KB EEPROM", image, "1024-byte EEPROM on board 157"});
    // The database row of this image gives a 64-byte EEPROM.
    image = ines_image(159, 32, 8, 0, 5);
    // The seed of 5 goes into the odd bytes of the tagged pages, so it is part of the content the
    // database row belongs to. Another seed or size makes a different image, which would not get
    // the 64 bytes.
    cases.push_back({"EEPROM of no chip's size", image, "64-byte EEPROM on board 159, which "
                                                        "takes none, 128 or 256 bytes"});
    image = ines_image(77, 32, 8);
    make_nes2(image, 0);
    // As plain iNES this board is given 8192 bytes by default. A NES 2.0 header states CHR RAM
    // itself in byte 11, and here that byte states none.
    cases.push_back({"LROG017 without CHR RAM", image, "needs 8192 bytes of CHR RAM"});
    image = ines_image(20, 32, 8);
    // Board 20 does have a row in the board table, yet a cartridge image that asks for it must be
    // refused.
    cases.push_back({"the disk system's board", image, "disk system"});
    image = ines_image(15, 32, 8);
    cases.push_back({"unknown board", image, "board 15 is not supported"});
    return cases;
}

TEST(BadInput, RefusedWithOneSentenceLeavingTheCartridge) {
    // No bad case uses board 2 or 64 KB of PRG, so a field overwritten by a refused load shows up
    // in the comparisons below.
    const std::vector<uint8_t> good = ines_image(2, 64, 8);
    load(good);
    const uint8_t *prg_before = cart.prg;
    for (const BadCase &c : bad_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            cart_load_ines(c.image.empty() ? nullptr : c.image.data(), (uint32_t)c.image.size()));
        const std::string reason = cart_load_error();
        EXPECT_NE(reason.find(c.reason_part), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos);
        // The same pointer as before means that the refused load did not put a new buffer in place
        // of the old one.
        EXPECT_EQ(cart.prg, prg_before);
        EXPECT_EQ(cart.mapper, 2);
        EXPECT_EQ(cart.prg_size, 65536u);
    }
}

TEST(Load, ChrLayoutRomThenRamThenBatteryRam) {
    std::vector<uint8_t> image = ines_image(0, 32, 16);
    make_nes2(image, 0);
    // The low nibble is volatile, 64 << 5 = 2048, and the high one battery-backed, 64 << 6 = 4096.
    // Together they are the 6144 bytes of chr_ram_size.
    image[11] = 0x65; // CHR-RAM 2 KB, CHR-NVRAM 4 KB
    load(image);
    EXPECT_FALSE(cart.chr_is_ram);
    EXPECT_EQ(cart.chr_size, 16384u);
    // Counts 1 KB pages of CHR ROM alone; the 6 KB of RAM behind it is not included.
    EXPECT_EQ(cart.chr_pages, 16u);
    EXPECT_EQ(cart.chr_ram_offset, 16384u);
    EXPECT_EQ(cart.chr_ram_size, 6144u);
    const SaveRegionLayout layout = cart_save_layout(0);
    // Span 1 is the CHR part of the save. It starts after 16 KB of ROM and the 2 KB of volatile
    // RAM, so neither ends up in the save file.
    EXPECT_EQ(layout.span[1], cart.chr + 16384 + 2048);
    EXPECT_EQ(layout.length[1], 4096u);
    // Filling the save span leaves every CHR ROM byte as it was.
    memset(layout.span[1], 0xAA, layout.length[1]);
    // The CHR ROM in the file follows the 16-byte header and 32 KB of PRG. The fill above would
    // show here if the save span reached down into ROM.
    EXPECT_EQ(memcmp(cart.chr, &image[16 + 32768], 16384), 0);

    // All-RAM CHR: [CHR-RAM | CHR-NVRAM] from offset 0.
    image = ines_image(0, 32, 0);
    make_nes2(image, 0);
    image[11] = 0x77; // 8 KB + 8 KB
    load(image);
    EXPECT_TRUE(cart.chr_is_ram);
    // With no CHR ROM, chr_size covers the RAM, volatile and battery-backed together: 8192 + 8192.
    EXPECT_EQ(cart.chr_size, 16384u);
    EXPECT_EQ(cart_save_layout(0).span[1], cart.chr + 8192);
    EXPECT_EQ(cart_save_layout(0).length[1], 8192u);
}

TEST(Load, PrgOfNoPowerOfTwoKeepsItsLastBankOnTop) {
    // An 80 KB MMC1 image: the power-on map's fixed upper bank must be the
    // image's last 16 KB, whose vectors start the program.
    const std::vector<uint8_t> image = read_test_rom("cpu_interrupts_v2/cpu_interrupts.nes");
    if (image.empty()) return;
    ASSERT_TRUE(cart_load_ines(image.data(), (uint32_t)image.size())) << cart_load_error();
    // 80 KB is 20 pages of 4 KB, rounded up to the next power of two, 32.
    EXPECT_EQ(cart.prg_pages, 32u);
    // Entry 4 is the page at $C000. In the file, the last 16 KB of the 81920 bytes of PRG start
    // 65536 bytes after the header.
    EXPECT_EQ(memcmp(cart.prg + cart.prg_map[4], &image[16 + 65536], 16384), 0);
    // The first 64 KB stay in place.
    EXPECT_EQ(memcmp(cart.prg, &image[16], 65536), 0);
}

TEST(Metadata, VariantsTimingAndBoard71) {
    const std::vector<uint8_t> image = ines_image(0, 32, 8, 0x01);
    CartHeader h;
    // h is the base for the headers below: pal and camerica are copies of it with a few fields
    // changed.
    ASSERT_TRUE(cart_parse_header(image.data(), (uint32_t)image.size(), &h));
    // FNV-1a over the 15 little-endian words, worked out by hand for this header.
    EXPECT_EQ(cart_metadata_hash(&h, 0, 0), 0xF9A1D004u);
    EXPECT_EQ(cart_metadata_hash(&h, 1, 2), 0x3BF37A77u);
    EXPECT_TRUE(cart_metadata_matches(&h, 0xF9A1D004u, false));
    // One header has several accepted hashes, one for each pair of the last two arguments of
    // cart_metadata_hash. The pair behind each constant is noted at the line's end.
    EXPECT_TRUE(cart_metadata_matches(&h, 0x8130BC35u, false));  // (1, 0)
    EXPECT_TRUE(cart_metadata_matches(&h, 0x3BF37A77u, false));  // (1, 2)
    EXPECT_FALSE(cart_metadata_matches(&h, 0x23CF5D14u, false)); // (1, 1) is PAL only
    EXPECT_TRUE(cart_metadata_matches(&h, 0x23CF5D14u, true));
    // A value that belongs to none of the pairs, so a check that accepts everything fails here.
    EXPECT_FALSE(cart_metadata_matches(&h, 0x12345678u, false));

    CartHeader pal = h;
    pal.nes2 = 1;
    pal.timing = 1;
    // A NES 2.0 header with timing 1 (PAL) does not match even its own (0, 0) hash unless the last
    // argument is true.
    EXPECT_FALSE(cart_metadata_matches(&pal, cart_metadata_hash(&pal, 0, 0), false));
    EXPECT_TRUE(cart_metadata_matches(&pal, cart_metadata_hash(&pal, 0, 0), true));
    pal.timing = 0;
    // With timing 0 the PAL-only pair (1, 1) is refused even when the argument is true, though the
    // plain iNES header above accepts it. A NES 2.0 header's stated timing takes precedence.
    EXPECT_FALSE(cart_metadata_matches(&pal, cart_metadata_hash(&pal, 1, 1), true));

    // Board 71 is checked only in its own header form.
    CartHeader camerica = h;
    camerica.mapper = 71;
    EXPECT_TRUE(cart_metadata_matches(&camerica, cart_metadata_hash(&camerica, 0, 0), false));
    // The pair (1, 0) is accepted for h above. Only the board number differs here.
    EXPECT_FALSE(cart_metadata_matches(&camerica, cart_metadata_hash(&camerica, 1, 0), false));
}

// The probe reads files; each case writes one into the temporary folder.
class Probe : public ::testing::Test {
  protected:
    // Creates or overwrites a file and returns its path. Callers use c_str() on the returned
    // temporary, which lives until the end of the full expression and so outlasts the probe call.
    std::string write(const char *name, const std::vector<uint8_t> &bytes) {
        const std::string path = ::testing::TempDir() + name;
        FILE *file = fopen(path.c_str(), "wb");
        // An empty vector still leaves an empty file behind; only the fwrite is skipped, as data()
        // may then be null.
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        paths_.push_back(path);
        return path;
    }
    // Runs after a failed ASSERT as well, so the 1 GB file below does not stay in the temporary
    // folder.
    ~Probe() override {
        for (const std::string &path : paths_) unlink(path.c_str());
    }
    std::vector<std::string> paths_;
};

TEST_F(Probe, TellsDiskImagesFromCartridges) {
    std::vector<uint8_t> fwnes(16 + 65500, 0);
    memcpy(fwnes.data(), "FDS\x1A", 4);
    // Byte 4 of this header is the number of disk sides. The same file with 0 there must be turned
    // down, signature or not.
    fwnes[4] = 1;
    EXPECT_TRUE(cart_file_is_fds(write("one_side.fds", fwnes).c_str()));
    fwnes[4] = 0;
    EXPECT_FALSE(cart_file_is_fds(write("no_side.fds", fwnes).c_str()));

    std::vector<uint8_t> raw(65500, 0);
    // A headerless image is known by its first block: the block code 1 and the 14 characters of
    // the disk's signature, 15 bytes in all.
    memcpy(raw.data(), "\x01*NINTENDO-HVC*", 15);
    EXPECT_TRUE(cart_file_is_fds(write("raw.fds", raw).c_str()));
    // One byte less than a full side of 65500. The signature is intact, so the length alone
    // decides.
    raw.resize(65499);
    EXPECT_FALSE(cart_file_is_fds(write("short_raw.fds", raw).c_str()));

    const std::vector<uint8_t> nes = ines_image(0, 32, 8);
    EXPECT_FALSE(cart_file_is_fds(write("game.nes", nes).c_str()));
    // The extension alone must not be enough: this is a cartridge image under a disk image's name.
    EXPECT_FALSE(cart_file_is_fds(write("game.QD", nes).c_str()));
    // 65536 bytes of filler with no signature are accepted under this extension, in upper case
    // too.
    EXPECT_TRUE(cart_file_is_fds(write("side.QD", std::vector<uint8_t>(65536, 0x5A)).c_str()));
    EXPECT_FALSE(cart_file_is_fds(write("empty.qd", {}).c_str()));
    EXPECT_FALSE(cart_file_is_fds((::testing::TempDir() + "missing.fds").c_str()));
    EXPECT_FALSE(cart_file_is_fds(nullptr));
}

TEST_F(Probe, ReadsOnlyTheStartOfALargeFile) {
    // A sparse 1 GB file: the probe answers from its first side.
    const std::string path = write("large.fds", {});
    // "r+b" opens the existing file without cutting it, and fclose flushes the signature before
    // truncate sets the length.
    FILE *file = fopen(path.c_str(), "r+b");
    fwrite("\x01*NINTENDO-HVC*", 1, 15, file);
    fclose(file);
    // truncate extends the file with zeros, which take no disk space on file systems with sparse
    // files. 2^30 is 16393 sides of 65500 bytes and 324 over, so a raw image need not be a whole
    // number of sides.
    ASSERT_EQ(truncate(path.c_str(), 1ll << 30), 0);
    EXPECT_TRUE(cart_file_is_fds(path.c_str()));
}

} // namespace
