// Save states of whole machines on test ROMs of several boards: an image
// applied back gives the same image, and the machine goes on exactly as it
// did when the image was taken. Then the file operations: what a failed
// save leaves behind, and files no state of this program can be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/state_sections.h"
#include "platform/atomic_file_seam.h"
#include "tests/common/temp_folder.h"
#include "tests/states/state_machine.h"

namespace {

struct RoundTrip {
    const char *rom;
    bool pal;
    int zapper_port;
    uint32_t version;
    bool chr_ram;
};

// No board 85 here: its FM core is rebuilt at a load rather than carried, so
// its runs go on like every other load of the state, not like the run that
// was never saved (expansion_sound_state_test.cpp).
const RoundTrip round_trips[] = {
    {"oam_read/oam_read.nes", false, 0, 2, false},                           // NROM, CHR ROM
    {"sprite_hit_tests_2005.10.05/09.timing_basics.nes", false, 0, 2, true}, // NROM, CHR RAM
    {"instr_test-v5/official_only.nes", false, 0, 2, true},                  // MMC1, CHR RAM
    {"mmc3_test_2/rom_singles/4-scanline_timing.nes", false, 0, 2, false},   // MMC3, CHR ROM
    {"mmc3_test_2/rom_singles/1-clocking.nes", true, 0, 4, false},           // PAL
    {"oam_read/oam_read.nes", false, 2, 3, false},                           // Zapper
    {"instr_test-v5/official_only.nes", true, 1, 4, true},                   // PAL with a Zapper
    {"exram/mmc5exram.nes", false, 0, 2, false},                             // MMC5, code in ExRAM
    {"m22chrbankingtest/0-127.nes", false, 0, 2, false},                     // VRC2a
};

void PrintTo(const RoundTrip &c, std::ostream *out) {
    *out << c.rom << (c.pal ? " PAL" : " NTSC") << " zapper " << c.zapper_port;
}

class SaveStates : public ::testing::Test {
  protected:
    void SetUp() override { state_set_host_provider(nullptr); }
};

class StateRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(StateRoundTrip, AnAppliedImageGivesItselfBackAndTheRunGoesOnAlike) {
    const RoundTrip &c = GetParam();
    ASSERT_TRUE(load_test_rom(test_rom(c.rom)));
    power_on(c.pal, 3, c.zapper_port);
    run_frames(40);
    const uint64_t print_at_save = machine_fingerprint();
    std::string message;
    const std::vector<uint8_t> first = build_image(&message);
    ASSERT_FALSE(first.empty()) << message;

    StateImage image(first);
    EXPECT_EQ(image.word(8), c.version);
    EXPECT_EQ(image.word(28), 40u); // the frame number
    EXPECT_EQ(image.has(tag("REGN")), c.pal);
    EXPECT_EQ(image.has(tag("ZAPP")), c.zapper_port != 0);
    EXPECT_EQ(image.has(tag("CHRR")), c.chr_ram);
    EXPECT_EQ(image.data(tag("CART")).size(), sizeof(CartState));
    EXPECT_EQ(image.sections.back().tag, tag("END "));

    const std::vector<uint64_t> onward = run_frames(25);
    EXPECT_NE(machine_fingerprint(), print_at_save);
    ASSERT_EQ(apply_image(first), "");
    EXPECT_EQ(machine_fingerprint(), print_at_save);
    EXPECT_EQ(event_ring_frame, 40u);
    EXPECT_EQ(build_image(), first);
    EXPECT_EQ(run_frames(25), onward);
}

std::string round_trip_name(const testing::TestParamInfo<RoundTrip> &info) {
    static const char *const names[] = {"NromChrRom", "NromChrRam", "Mmc1ChrRam", "Mmc3ChrRom",
                                        "Pal",        "Zapper",     "PalZapper",  "Mmc5ChrRom",
                                        "Vrc2aChrRom"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Boards, StateRoundTrip, testing::ValuesIn(round_trips), round_trip_name);

TEST_F(SaveStates, TheCartridgeRecordTravelsWithoutItsBuffersOrPadding) {
#if !(defined(__has_builtin) && __has_builtin(__builtin_clear_padding))
    GTEST_SKIP() << "this compiler has no __builtin_clear_padding: records keep their padding";
#endif
    ASSERT_TRUE(load_test_rom(test_rom("mmc3_test_2/rom_singles/4-scanline_timing.nes")));
    power_on(false);
    run_frames(10);
    // The header's padding holds whatever its last whole copy left there.
    const size_t gap = offsetof(CartHeader, console_type) + 1;
    const size_t gap_length = offsetof(CartHeader, data_offset) - gap;
    ASSERT_GT(gap_length, 0u);
    memset((uint8_t *)&cart.header + gap, 0xA5, gap_length);
    StateImage image(build_image());
    const std::vector<uint8_t> &record = image.data(tag("CART"));
    ASSERT_EQ(record.size(), sizeof(CartState));
    const size_t at = offsetof(CartState, header) + gap;
    EXPECT_EQ(
        std::vector<uint8_t>(record.begin() + (long)at, record.begin() + (long)(at + gap_length)),
        std::vector<uint8_t>(gap_length, 0));
    for (size_t offset : {offsetof(CartState, prg), offsetof(CartState, chr)})
        EXPECT_EQ(std::vector<uint8_t>(record.begin() + (long)offset,
                                       record.begin() + (long)(offset + sizeof(void *))),
                  std::vector<uint8_t>(sizeof(void *), 0));
    uint8_t *prg = cart.prg, *chr = cart.chr;
    ASSERT_EQ(apply_image(image.bytes()), "");
    EXPECT_EQ(cart.prg, prg); // the live buffers stay
    EXPECT_EQ(cart.chr, chr);
}

TEST_F(SaveStates, AFileWrittenThenReadRestoresTheMachine) {
    TempFolder folder;
    const std::string path = (folder.path() / "a.cycstate").string();
    ASSERT_TRUE(load_test_rom(test_rom("instr_test-v5/official_only.nes")));
    power_on(false);
    run_frames(20);
    char message[256] = "";
    ASSERT_TRUE(state_save(path.c_str(), message, sizeof message)) << message;
    const uint64_t saved = machine_fingerprint();
    run_frames(5);
    ASSERT_TRUE(state_load(path.c_str(), message, sizeof message)) << message;
    EXPECT_EQ(machine_fingerprint(), saved);
    EXPECT_EQ(ScratchDir::list(folder.path().string()), std::vector<std::string>{"a.cycstate"});

    EXPECT_FALSE(state_load((folder.path() / "none").c_str(), message, sizeof message));
    EXPECT_STREQ(message, "no save state there");
    const std::string empty = (folder.path() / "empty").string();
    write_bytes(empty, {});
    EXPECT_FALSE(state_load(empty.c_str(), message, sizeof message));
    EXPECT_STREQ(message, "cannot read the save state file");
}

// A file longer than any image this program writes is refused before it is
// read (the file here is sparse: it takes no room on the disk).
TEST_F(SaveStates, AFileLongerThanAnyStateIsRefusedUnread) {
    TempFolder folder;
    const std::string path = (folder.path() / "huge.cycstate").string();
    ASSERT_TRUE(load_test_rom(test_rom("oam_read/oam_read.nes")));
    power_on(false);
    const std::vector<uint8_t> image = build_image();
    write_bytes(path, image);
    ASSERT_EQ(truncate(path.c_str(), (off_t)state_image_limit() + 1), 0);
    const uint64_t before = machine_fingerprint();
    char message[256] = "";
    EXPECT_FALSE(state_load(path.c_str(), message, sizeof message));
    EXPECT_STREQ(message, "not a save state");
    EXPECT_FALSE(state_apply_image(image.data(), state_image_limit() + 1, message, sizeof message));
    EXPECT_STREQ(message, "not a save state");
    EXPECT_EQ(machine_fingerprint(), before);
}

bool oversize = false;
int oversized_save(uint8_t *, uint32_t capacity) {
    return oversize ? (int)capacity + 1 : 0; // 1,048,577 bytes
}
int big_save(uint8_t *buffer, uint32_t) {
    memset(buffer, 0x5A, 600000);
    return 600000;
}
bool any_load(const uint8_t *, uint32_t) {
    return true;
}

TEST_F(SaveStates, AFailedSaveWritesNothingAndKeepsTheOlderFile) {
    TempFolder folder;
    const std::string fresh = (folder.path() / "fresh.cycstate").string();
    const std::string old = (folder.path() / "old.cycstate").string();
    const std::vector<unsigned char> old_bytes = {'o', 'l', 'd'};
    write_bytes(old, old_bytes);
    ASSERT_TRUE(load_test_rom(test_rom("oam_read/oam_read.nes")));
    power_on(false);
    char message[256] = "";

    // The replace itself fails.
    atomic_file_fail_at(ATOMIC_FAIL_RENAME);
    EXPECT_FALSE(state_save(old.c_str(), message, sizeof message));
    atomic_file_fail_at(ATOMIC_FAIL_NONE);
    EXPECT_STREQ(message, "cannot write the save state file");
    EXPECT_EQ(read_file(old), old_bytes);

    // The image buffer cannot grow for a named section.
    ASSERT_EQ(state_register_section("test.big", big_save, any_load), 1);
    state_image_growth_limit_for_tests(1u << 20);
    EXPECT_FALSE(state_save(old.c_str(), message, sizeof message));
    state_image_growth_limit_for_tests(0);
    EXPECT_STREQ(message, "out of memory");
    EXPECT_EQ(read_file(old), old_bytes);
    ASSERT_TRUE(state_save(fresh.c_str(), message, sizeof message)) << message;

    // A section larger than its capacity stops the whole save.
    ASSERT_EQ(state_register_section("test.oversized", oversized_save, any_load), 1);
    const uint64_t before = machine_fingerprint();
    oversize = true;
    EXPECT_FALSE(state_save(old.c_str(), message, sizeof message));
    oversize = false;
    EXPECT_STREQ(message, "mod state 'test.oversized' does not fit; nothing saved");
    EXPECT_EQ(read_file(old), old_bytes);
    EXPECT_EQ(machine_fingerprint(), before);
    std::vector<std::string> names = ScratchDir::list(folder.path().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh.cycstate", "old.cycstate"}));
}

// Named sections in registration order, each found by its name on load, and
// the last one of a name counts.
std::vector<uint8_t> loaded_a, loaded_b;
int loads_a, loads_b;
int save_a(uint8_t *buffer, uint32_t) {
    memcpy(buffer, "alpha", 5);
    return 5;
}
int save_b(uint8_t *, uint32_t) {
    return 0;
}
bool load_a(const uint8_t *data, uint32_t size) {
    loads_a++;
    loaded_a.assign(data, data + size);
    return true;
}
bool b_refuses = false;
bool load_b(const uint8_t *data, uint32_t size) {
    loads_b++;
    loaded_b.assign(data ? data : (const uint8_t *)"", data ? data + size : (const uint8_t *)"");
    return !b_refuses; // a refusal is only reported
}

TEST_F(SaveStates, NamedSectionsTravelByName) {
    ASSERT_TRUE(load_test_rom(test_rom("oam_read/oam_read.nes")));
    power_on(false);
    ASSERT_EQ(state_register_section("test.a", save_a, load_a), 1);
    ASSERT_EQ(state_register_section("test.b", save_b, load_b), 1);
    StateImage image(build_image());
    std::vector<int> mods;
    for (size_t i = 0; i < image.sections.size(); i++) {
        const char *name = (const char *)image.sections[i].data.data();
        if (image.sections[i].tag == tag("MOD ") &&
            (strcmp(name, "test.a") == 0 || strcmp(name, "test.b") == 0))
            mods.push_back((int)i);
    }
    ASSERT_EQ(mods.size(), 2u);
    const std::vector<uint8_t> &a = image.sections[mods[0]].data;
    ASSERT_EQ(a.size(), 64u + 5);
    EXPECT_STREQ((const char *)a.data(), "test.a");
    EXPECT_EQ(std::string(a.begin() + 64, a.end()), "alpha");
    EXPECT_EQ(image.sections[mods[1]].data.size(), 64u);

    // A later section of the same name wins; a row without a section gets
    // none; a refused load is only reported.
    std::vector<uint8_t> later(64, 0);
    memcpy(later.data(), "test.a", 6);
    later.push_back('Z');
    image.sections.erase(image.sections.begin() + mods[1]); // "test.b"
    image.sections.erase(image.sections.begin() + mods[0]); // the first "test.a"
    image.insert(tag("MOD "), later);
    later.back() = 'Y';
    image.insert(tag("MOD "), later);
    b_refuses = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(apply_image(image.bytes()), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[cyc state] mod 'test.b' did not take its state\n");
    b_refuses = false;
    EXPECT_EQ(loaded_a, std::vector<uint8_t>{'Y'});
    EXPECT_EQ(loads_b, 1);
    EXPECT_TRUE(loaded_b.empty());
}

} // namespace
