// Images refused on load, each from one good image with one part damaged:
// the message the caller shows, and the machine exactly as it was. Beside
// them the few damaged-looking images that must still load.
#include <gtest/gtest.h>

#include <functional>

#include "host/state_sections.h"
#include "tests/states/state_machine.h"

namespace {

// Takes its StateImage by value, so a damage works on a private copy and the good image serves the
// next row unchanged. Returning bytes lets a row also break what StateImage cannot express, such
// as a false section size.
typedef std::function<std::vector<uint8_t>(StateImage)> Damage;

// The message is compared whole with what apply_image returns. A refusal without text comes back
// there as "(no message)", so an empty message here matches nothing but a successful load.
struct Reject {
    const char *what;
    Damage damage;
    const char *message; // "" when the image must load
};

void put16(std::vector<uint8_t> &d, size_t at, uint16_t v) {
    memcpy(&d[at], &v, 2);
}
void put64(std::vector<uint8_t> &d, size_t at, uint64_t v) {
    memcpy(&d[at], &v, 8);
}

// Edits one section and gives the image back.
Damage edit(const char (&t)[5], std::function<void(std::vector<uint8_t> &)> change) {
    const uint32_t section = tag(t);
    return [section, change](StateImage image) {
        // data() looks the tag up with at(), so a tag the image lacks turns index -1 into a huge
        // position and throws instead of editing some other section.
        change(image.data(section));
        // bytes() writes the size field from the vector's present length. A section cut by
        // pop_back is therefore still well framed, and the refusal comes from that section's own
        // length rule, not from a truncated file.
        return image.bytes();
    };
}

Damage header_word(int offset, uint32_t value) {
    return [offset, value](StateImage image) {
        image.set_word(offset, value);
        return image.bytes();
    };
}

// Applies every row to the machine as the good image left it.
void check_rows(const std::vector<uint8_t> &good, const std::vector<Reject> &rows) {
    for (const Reject &row : rows) {
        SCOPED_TRACE(row.what);
        // The good image goes back in before every row, since a row that loads changes the machine
        // and would otherwise leak into the next one. A failure here ends check_rows but not the
        // test that called it.
        ASSERT_EQ(apply_image(good), "");
        const uint64_t before = machine_fingerprint();
        const std::vector<uint8_t> damaged = row.damage(StateImage(good));
        EXPECT_EQ(apply_image(damaged), row.message);
        if (row.message[0]) {
            EXPECT_EQ(machine_fingerprint(), before);
        }
    }
}

const char *const SECTIONS = "save state sections do not match this machine";
const char *const BUDGET = "invalid CPU budget enhancement state";
const char *const ZAPPER = "invalid Zapper state";
const char *const REGION = "save state has incompatible region or invalid clock phase";
const char *const HOST = "save state's host section does not match this host";

class StateRejects : public ::testing::Test {
  protected:
    void SetUp() override {
        // The provider and the disk slots outlive a test. Clearing them here also covers a test
        // that stopped at a failed ASSERT before reaching its own cleanup.
        state_set_host_provider(nullptr);
        memset(&disk_system_links, 0, sizeof disk_system_links);
        // NROM with CHR RAM: a "CHRR" section, and no extra scanlines.
        ASSERT_TRUE(load_test_rom(test_rom("sprite_hit_tests_2005.10.05/01.basics.nes")));
    }
    std::vector<uint8_t> image_after(int frames, bool pal = false, int zapper_port = 0) {
        power_on(pal, 0, zapper_port);
        run_frames(frames);
        return build_image();
    }
};

TEST_F(StateRejects, TheFileAndItsSections) {
    const std::vector<uint8_t> good = image_after(30);
    // StateImage copies 32 header bytes without looking at the length, so an empty image has to
    // stop the test before the next line.
    ASSERT_FALSE(good.empty());
    const size_t sections = StateImage(good).sections.size();
    // The extras are empty sections put in front of END. An image of 8 sections, END included,
    // would get 248 more to reach 256, which loads, and 249 to reach 257, which does not.
    const auto with_extra = [](size_t count) {
        return [count](StateImage image) {
            for (size_t i = 0; i < count; i++) image.insert(tag("XTRA"), {});
            return image.bytes();
        };
    };
    const std::vector<Reject> rows = {
        {"magic",
         [](StateImage i) {
             i.header[0] ^= 1;
             return i.bytes();
         },
         "not a save state"},
        {"31 bytes",
         [&](StateImage) { return std::vector<uint8_t>(good.begin(), good.begin() + 31); },
         "not a save state"},
        {"version 0", header_word(8, 0), "save state of another version"},
        {"version 5", header_word(8, 5), "save state of another version"},
        {"cartridge identity", header_word(12, cart_prg_id() ^ 1), "save state of another program"},
        {"host identity", header_word(16, StateImage(good).word(16) ^ 1),
         "save state of another program"},
        {"game id", header_word(24, StateImage(good).word(24) ^ 1),
         "save state of another program"},
        {"build hash", header_word(20, state_build_hash() ^ 1), "save state of another build"},
        {"size past the end",
         [](StateImage i) {
             std::vector<uint8_t> b = i.bytes();
             // Byte 36 is the size field of the first section, after the 32-byte header and the
             // 4-byte tag. Its data begins at 40, and 40 + 0xFFFFFFF0 wraps round to 24 in 32
             // bits, inside the file, so a plain 32-bit sum would not notice this size.
             const uint32_t huge = 0xFFFFFFF0u;
             memcpy(&b[32 + 4], &huge, 4);
             return b;
         },
         "truncated save state"},
        {"256 sections", with_extra(256 - sections), ""},
        {"257 sections", with_extra(257 - sections), "truncated save state"},
        {"no END",
         [](StateImage i) {
             i.remove(tag("END "));
             return i.bytes();
         },
         "truncated save state"},
        {"a trailing byte",
         [](StateImage i) {
             auto b = i.bytes();
             b.push_back(0);
             return b;
         },
         "trailing bytes after the save state"},
        {"a cut section",
         [](StateImage i) {
             auto b = i.bytes();
             b.resize(b.size() / 2);
             return b;
         },
         "truncated save state"},
        {"two CPU sections (the first counts)",
         [](StateImage i) {
             // A copy, because data() returns a reference into the section list and insert may
             // move that list's elements. insert puts the copy in front of END, so it comes after
             // the real CPU section.
             std::vector<uint8_t> other = i.data(tag("CPU "));
             other[0] ^= 0x55; // another pc
             i.insert(tag("CPU "), other);
             return i.bytes();
         },
         ""},
        {"CPU of 19 bytes", edit("CPU ", [](auto &d) { d.pop_back(); }), SECTIONS},
        {"CART a byte short", edit("CART", [](auto &d) { d.pop_back(); }), SECTIONS},
        {"no CHRR",
         [](StateImage i) {
             i.remove(tag("CHRR"));
             return i.bytes();
         },
         SECTIONS},
        {"CHRR too long", edit("CHRR", [](auto &d) { d.push_back(0); }), SECTIONS},
        {"no TIME",
         [](StateImage i) {
             // TIME is 8 bytes: a 16-bit count of extra lines at 0, a second 16-bit count at 2, a
             // flag at 4 and padding, tested at 7, that must be zero. The second count and the
             // flag go together: either one without the other is refused.
             i.remove(tag("TIME"));
             return i.bytes();
         },
         BUDGET},
        {"TIME of 7 bytes", edit("TIME", [](auto &d) { d.pop_back(); }), BUDGET},
        {"263 extra lines", edit("TIME", [](auto &d) { put16(d, 0, 263); }), BUDGET},
        {"extra lines on NROM", edit("TIME", [](auto &d) { put16(d, 0, 10); }), BUDGET},
        {"second count 263", edit("TIME", [](auto &d) { put16(d, 2, 263), d[4] = 1; }), BUDGET},
        {"flag 2", edit("TIME", [](auto &d) { d[4] = 2; }), BUDGET},
        {"flag without a count", edit("TIME", [](auto &d) { d[4] = 1; }), BUDGET},
        {"count without the flag", edit("TIME", [](auto &d) { put16(d, 2, 3); }), BUDGET},
        {"TIME padding", edit("TIME", [](auto &d) { d[7] = 1; }), BUDGET},
        {"version 1 with TIME", header_word(8, 1), BUDGET},
        {"version 1 without TIME",
         [](StateImage i) {
             // Version 1 and a missing TIME section belong together. The row above keeps TIME
             // under version 1, and "no TIME" drops it without changing the version; both are
             // refused, while changing the two at once loads.
             i.set_word(8, 1);
             i.remove(tag("TIME"));
             return i.bytes();
         },
         ""},
        {"version 2 with ZAPP",
         [](StateImage i) {
             std::vector<uint8_t> z(24, 0);
             put16(z, 16, 0xFFFF), put16(z, 18, 0xFFFF), z[20] = 1;
             i.insert(tag("ZAPP"), z, tag("CART"));
             return i.bytes();
         },
         ZAPPER},
        {"version 3 without ZAPP", header_word(8, 3), ZAPPER},
        {"REGN on NTSC",
         [](StateImage i) {
             i.insert(tag("REGN"), std::vector<uint8_t>(8, 0), tag("CART"));
             return i.bytes();
         },
         REGION},
        {"FDSM on a cartridge",
         [](StateImage i) {
             i.insert(tag("FDSM"), std::vector<uint8_t>(96, 0));
             return i.bytes();
         },
         "save state of a disk program"},
        {"FDSH on a cartridge",
         [](StateImage i) {
             i.insert(tag("FDSH"), std::vector<uint8_t>(80, 0));
             return i.bytes();
         },
         "save state of a disk program"},
        {"HOST without a provider",
         [](StateImage i) {
             i.insert(tag("HOST"), std::vector<uint8_t>(40, 0));
             return i.bytes();
         },
         HOST},
        // The records whose fields index the machine's memories.
        {"master tick 13", edit("HW  ", [](auto &d) { d[0] = 13; }),
         "invalid save state: master tick 13 (at most 12)"},
        {"alignment 4", edit("HW  ", [](auto &d) { d[1] = 4; }),
         "invalid save state: clock alignment 4 (at most 3)"},
        {"picture dot 400", edit("PPU ", [](auto &d) { put16(d, 2, 400); }),
         "invalid save state: picture processor dot is 400 (at most 340)"},
        {"another board", edit("CART", [](auto &d) { put16(d, offsetof(CartState, mapper), 4); }),
         "invalid save state: cartridge board is 4, the loaded cartridge's 0"},
        {"a PRG page past the ROM",
         edit("CART",
              [](auto &d) {
                  // prg_map entries are 4 bytes wide, so + 4 is page 1. 0x8000 is 32768, twice the
                  // 16384-byte ROM; the message prints the offset in hexadecimal and the ROM size
                  // in decimal.
                  const uint32_t past = 0x8000;
                  memcpy(&d[offsetof(CartState, prg_map) + 4], &past, 4);
              }),
         "invalid save state: PRG page 1 maps offset 8000, past the 16384-byte ROM"},
        {"mirroring 4", edit("CART", [](auto &d) { d[offsetof(CartState, mirroring)] = 4; }),
         "invalid save state: cartridge mirroring is 4 (at most 3)"},
    };
    check_rows(good, rows);

    // The first CPU section is the one applied.
    StateImage two(good);
    std::vector<uint8_t> other = two.data(tag("CPU "));
    other[0] ^= 0x55;
    two.insert(tag("CPU "), other);
    ASSERT_EQ(apply_image(two.bytes()), "");
    uint16_t pc;
    // The pc is the section's first two bytes. The temporary StateImage lives until the end of
    // this statement, so the pointer from data() stays valid just long enough for the copy.
    memcpy(&pc, StateImage(good).data(tag("CPU ")).data(), 2);
    EXPECT_EQ(cpu.pc, pc);
}

TEST_F(StateRejects, TheZapperSection) {
    const std::vector<uint8_t> good = image_after(20, false, 2);
    ASSERT_EQ(StateImage(good).word(8), 3u);
    // Two 64-bit dot counts at 0 and 8. The second may lead the first by at most 6820: 7820 - 1000
    // passes and 7821 - 1000 does not. It may also lie behind, as 5 against 90000, where an
    // unsigned difference alone would wrap to a huge lead.
    const auto counters = [](uint64_t first, uint64_t second) {
        return edit("ZAPP", [=](auto &d) { put64(d, 0, first), put64(d, 8, second); });
    };
    // x runs to 255 and y to 239, or both are 0xFFFF, the 16-bit form of -1, for an aim off the
    // picture. One coordinate off and the other on is refused.
    const auto aim = [](uint16_t x, uint16_t y) {
        return edit("ZAPP", [=](auto &d) { put16(d, 16, x), put16(d, 18, y); });
    };
    check_rows(good, {
                         {"light 6820 dots ahead", counters(1000, 7820), ""},
                         {"light 6821 dots ahead", counters(1000, 7821), ZAPPER},
                         {"light long past", counters(90000, 5), ""},
                         {"aim off the picture", aim(0xFFFF, 0xFFFF), ""},
                         {"aim at the corner", aim(255, 239), ""},
                         {"x 256", aim(256, 10), ZAPPER},
                         {"y 240", aim(10, 240), ZAPPER},
                         {"x off, y on", aim(0xFFFF, 10), ZAPPER},
                         {"port 0", edit("ZAPP", [](auto &d) { d[20] = 0; }), ZAPPER},
                         {"port 3", edit("ZAPP", [](auto &d) { d[20] = 3; }), ZAPPER},
                         {"trigger 2", edit("ZAPP", [](auto &d) { d[21] = 2; }), ZAPPER},
                         {"padding", edit("ZAPP", [](auto &d) { d[23] = 1; }), ZAPPER},
                         {"23 bytes", edit("ZAPP", [](auto &d) { d.pop_back(); }), ZAPPER},
                     });
}

TEST_F(StateRejects, TheRegionSectionAndPalTiming) {
    // The NTSC image comes first because image_after powers the machine on anew. check_rows needs
    // the PAL machine that the second call leaves behind.
    const std::vector<uint8_t> ntsc = image_after(10);
    const std::vector<uint8_t> good = image_after(20, true);
    ASSERT_EQ(StateImage(good).word(8), 4u);
    ASSERT_FALSE(StateImage(good).has(tag("ZAPP")));
    // On PAL, alignment 4 is answered by the region message, where the NTSC rows get one about the
    // clock alignment. The version 3 row gets the Zapper message, since that version requires a
    // ZAPP section and this image has none.
    check_rows(good, {
                         {"an NTSC state", [&](StateImage) { return ntsc; }, REGION},
                         {"no REGN",
                          [](StateImage i) {
                              i.remove(tag("REGN"));
                              return i.bytes();
                          },
                          REGION},
                         {"region NTSC", edit("REGN", [](auto &d) { d[0] = 0; }), REGION},
                         {"phase 4", edit("REGN", [](auto &d) { d[1] = 4; }), ""},
                         {"phase 5", edit("REGN", [](auto &d) { d[1] = 5; }), REGION},
                         {"padding", edit("REGN", [](auto &d) { d[7] = 1; }), REGION},
                         {"9 bytes", edit("REGN", [](auto &d) { d.push_back(0); }), REGION},
                         {"version 3", header_word(8, 3), ZAPPER},
                         {"master tick 17", edit("HW  ", [](auto &d) { d[0] = 17; }), REGION},
                         {"alignment 4", edit("HW  ", [](auto &d) { d[1] = 4; }), REGION},
                         {"scanline 312", edit("PPU ", [](auto &d) { put16(d, 0, 312); }), REGION},
                         {"dot 341", edit("PPU ", [](auto &d) { put16(d, 2, 341); }), REGION},
                     });

    // A PAL state without a Zapper section loads with the Zapper aimed off
    // the picture, whatever the machine's Zapper did before.
    hw_zapper_port(2);
    // The port set just above, the aim and the trigger differ from the values expected after the
    // load, so a load that left the Zapper alone would fail the checks below.
    hw_zapper_aim(100, 100, true);
    ASSERT_EQ(apply_image(good), "");
    EXPECT_EQ(zapper.port, 0);
    EXPECT_EQ(zapper.aim_x, -1);
    EXPECT_EQ(zapper.aim_y, -1);
    EXPECT_EQ(zapper.trigger, 0);
}

// The disk system through the slots its code fills, here filled by fakes.
struct FakeDisk {
    std::vector<uint8_t> sides = std::vector<uint8_t>(120, 0x3C);
    int extra_written = 0; // bytes written beyond what was asked
    bool refuse = false;
    // fake_fds_restore counts its two modes apart, which lets the test see that a load makes one
    // checking call and one applying call.
    int checks = 0, applies = 0;
    uint8_t hle[FDS_HLE_STATE_SIZE];
    uint8_t host[40];
    int host_extra = 0;
    bool host_refuse = false;
    int host_applies = 0;
} disk;

uint32_t fake_fds_save(uint8_t *buffer, uint32_t capacity) {
    const uint32_t size = (uint32_t)disk.sides.size();
    if (buffer && capacity >= size) memcpy(buffer, disk.sides.data(), size);
    // A null buffer asks for the size. extra_written counts only when a buffer is given, so the
    // two answers can disagree: 120 asked for, then 128 reported with extra_written at 8. The copy
    // itself stays at 120 bytes.
    return buffer ? size + disk.extra_written : size;
}
bool fake_fds_restore(const uint8_t *data, uint32_t size, bool apply) {
    // Refuses before it changes or counts anything, so a section of 121 bytes leaves the 120 in
    // place.
    if (disk.refuse || size != disk.sides.size()) return false;
    if (apply) {
        disk.applies++;
        memcpy(disk.sides.data(), data, size);
    } else {
        disk.checks++;
    }
    return true;
}
uint8_t *fake_hle_blob(uint32_t *size) {
    *size = FDS_HLE_STATE_SIZE;
    // Hands out the live record itself, so a load writes straight into disk.hle and no separate
    // restore slot is filled for it.
    return disk.hle;
}
uint32_t fake_host_save(uint8_t *buffer, uint32_t capacity) {
    if (buffer && capacity >= 40) memcpy(buffer, disk.host, 40);
    return buffer ? 40 + disk.host_extra : 40;
}
bool fake_host_load(const uint8_t *data, uint32_t size, bool apply) {
    if (disk.host_refuse || size != 40) return false;
    if (apply) {
        disk.host_applies++;
        memcpy(disk.host, data, 40);
    }
    return true;
}

TEST_F(StateRejects, DiskSectionsGoThroughTheDiskSlots) {
    power_on(false);
    disk = FakeDisk();
    // Byte i holds i, and the host bytes run from 200 to 239, so a byte that lands at the wrong
    // offset shows up in the comparisons.
    for (int i = 0; i < FDS_HLE_STATE_SIZE; i++) disk.hle[i] = (uint8_t)i;
    for (int i = 0; i < 40; i++) disk.host[i] = (uint8_t)(200 + i);
    cart.is_disk_system = 1;
    disk_system_links.state_save = fake_fds_save;
    disk_system_links.state_restore = fake_fds_restore;
    disk_system_links.hle_state_blob = fake_hle_blob;
    const StateHostProvider provider = {fake_host_save, fake_host_load};
    state_set_host_provider(&provider);

    std::string message;
    const std::vector<uint8_t> good = build_image(&message);
    ASSERT_FALSE(good.empty()) << message;
    StateImage image(good);
    EXPECT_EQ(image.data(tag("FDSM")), disk.sides);
    EXPECT_EQ(image.data(tag("FDSH")), std::vector<uint8_t>(disk.hle, disk.hle + 80));
    EXPECT_EQ(image.data(tag("HOST")), std::vector<uint8_t>(disk.host, disk.host + 40));

    // Applied: the sides checked then restored, the high-level record past
    // its six live option bytes, the host section.
    disk.sides.assign(120, 0);
    // 0xEE is 238, a value the saved record of 0 to 79 does not hold, so kept and restored bytes
    // can be told apart: byte 5 keeps 0xEE and byte 6 goes back to 6.
    for (int i = 0; i < FDS_HLE_STATE_SIZE; i++) disk.hle[i] = 0xEE;
    memset(disk.host, 0, sizeof disk.host);
    ASSERT_EQ(apply_image(good), "");
    EXPECT_EQ(disk.checks, 1);
    EXPECT_EQ(disk.applies, 1);
    EXPECT_EQ(disk.sides, std::vector<uint8_t>(120, 0x3C));
    EXPECT_EQ(disk.hle[5], 0xEE);
    EXPECT_EQ(disk.hle[6], 6);
    EXPECT_EQ(disk.hle[79], 79);
    EXPECT_EQ(disk.host[39], 239);
    EXPECT_EQ(disk.host_applies, 1);

    const char *const DISK = "save state of another disk image or FDS options";
    check_rows(good,
               {
                   {"no FDSM",
                    [](StateImage i) {
                        i.remove(tag("FDSM"));
                        return i.bytes();
                    },
                    DISK},
                   {"FDSH of 79 bytes", edit("FDSH", [](auto &d) { d.pop_back(); }), DISK},
                   {"sides of another disk", edit("FDSM", [](auto &d) { d.push_back(0); }), DISK},
                   {"no HOST",
                    [](StateImage i) {
                        i.remove(tag("HOST"));
                        return i.bytes();
                    },
                    HOST},
                   {"HOST of 39 bytes", edit("HOST", [](auto &d) { d.pop_back(); }), HOST},
               });
    // The section is intact this time and the provider itself says no, which gives the same
    // message as a wrong length.
    disk.host_refuse = true;
    EXPECT_EQ(apply_image(good), HOST);
    disk.host_refuse = false;

    // A writer that writes more than it asked for fails the save.
    disk.extra_written = 8;
    EXPECT_TRUE(build_image(&message).empty());
    EXPECT_EQ(message, "disk-system state failed");
    // Back to zero, so that the host section is the one writer that miscounts in the next build.
    disk.extra_written = 0;
    disk.host_extra = 1;
    EXPECT_TRUE(build_image(&message).empty());
    EXPECT_EQ(message, "host section failed");

    state_set_host_provider(nullptr);
    memset(&disk_system_links, 0, sizeof disk_system_links);
    cart.is_disk_system = 0;
}

bool refuse_named = false;
int refuser_save(uint8_t *buffer, uint32_t) {
    buffer[0] = 1;
    return 1;
}
bool refuser_load(const uint8_t *, uint32_t) {
    return true;
}
bool refuser_check(const uint8_t *, uint32_t) {
    return !refuse_named;
}

TEST_F(StateRejects, ANamedSectionThatRefuses) {
    // Registered before the image is built, so that the image carries this section's data.
    // refuse_named is still false then and is raised only for the load.
    ASSERT_EQ(state_register_section("test.refuser", refuser_save, refuser_load), 1);
    ASSERT_EQ(state_set_section_check("test.refuser", refuser_check), 1);
    const std::vector<uint8_t> good = image_after(5);
    refuse_named = true;
    const uint64_t before = machine_fingerprint();
    EXPECT_EQ(apply_image(good), "mod state 'test.refuser' is incompatible; nothing loaded");
    EXPECT_EQ(machine_fingerprint(), before);
    // Lowered again, since the section stays registered after this test and its check could go on
    // refusing later images.
    refuse_named = false;
    EXPECT_EQ(apply_image(good), "");
}

} // namespace
