// Disk images: the layout detector, side streams against an independent
// CRC-16, the strict and "mesen" layouts, hostile images, the boot side,
// side names and the cartridge-file probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

// The first block's mark stands at stream index 3537, after that many zeros, and 122 zeros follow
// each block's two CRC bytes. A block of n bytes thus takes 1 + n + 2 + 122 stream bytes, and the
// tests reckon their positions from that.
constexpr uint32_t LEAD_IN = 3537, GAP = 122;

FdsImageInfo detect(const Bytes &image, int layout = FDS_LAYOUT_DETECT) {
    FdsImageInfo info;
    fds_detect_image(image.data(), (uint32_t)image.size(), layout, &info);
    return info;
}

// Builds the stream in two calls: the first, without a buffer, measures it, and the second fills a
// buffer of just that length. Both must report the same length, since a caller sizes its buffer by
// the first.
Bytes stream_of(const Bytes &image, uint32_t side, bool strict, bool mesen_crc = false,
                int layout = FDS_LAYOUT_DETECT) {
    const FdsImageInfo info = detect(image, layout);
    const uint32_t length = fds_build_side_stream(&info, side, strict, mesen_crc, nullptr, 0);
    Bytes out(length);
    EXPECT_EQ(fds_build_side_stream(&info, side, strict, mesen_crc, out.data(), length), length);
    return out;
}

// A side whose first block is followed by its CRC and a file-count block,
// as QD images begin.
Bytes qd_like(bool correct_crc) {
    Bytes side = one_file_side({5, 6, 7}, 0, 65536, true);
    // The info block takes bytes 0 to 55, so byte 56 is the first of its CRC. With it flipped, the
    // 65,536 bytes no longer pass as a QD side and count as a raw side of 65,500 with 36 bytes
    // left over.
    if (!correct_crc) side[56] ^= 0xFF;
    return side;
}

TEST(FdsImage, TheDetectorTellsTheLayoutAndTheSidesThatFit) {
    const Bytes side = one_file_side({1, 2});
    Bytes half_more = fwnes({side});
    half_more.resize(half_more.size() + 30000, 0);
    Bytes two_and_a_bit = side;
    two_and_a_bit.insert(two_and_a_bit.end(), side.begin(), side.end());
    two_and_a_bit.resize(two_and_a_bit.size() + 7, 0);
    // Kind is 0 for no disk, 1 for a headered image, 2 for raw sides and 3 for QD. Size flag 1
    // means the last side is partly filled, 2 that bytes are left over: a header and two sides
    // forced to QD are 131,016 bytes, one side of 65,536 and 65,480 over.
    struct Case {
        const char *what;
        Bytes image;
        int layout;
        bool ok;
        int kind;
        uint32_t sides, flags;
    } cases[] = {
        {"empty", {}, 0, false, 0, 0, 0},
        {"fwNES saying 0 sides", fwnes({side}, 0), 0, false, 1, 0, 2},
        {"fwNES header alone", fwnes({}, 1), 0, false, 1, 0, 0},
        {"fwNES saying 3 sides, holding 1", fwnes({side}, 3), 0, true, 1, 1, 0},
        {"fwNES with half a side more", half_more, 0, true, 1, 1, 2},
        {"fwNES saying 2, holding 1.5", fwnes({side, Bytes(30000, 0)}, 2), 0, true, 1, 2, 1},
        {"raw, shorter than a side", Bytes(side.begin(), side.begin() + 60000), 0, false, 2, 0, 2},
        {"raw, one side", side, 0, true, 2, 1, 0},
        {"raw, two sides and a bit", two_and_a_bit, 0, true, 2, 2, 2},
        {"headerless with the first block's CRC", qd_like(true), 0, true, 3, 1, 0},
        {"headerless without it", qd_like(false), 0, true, 2, 1, 2},
        {"raw forced to QD", side, 3, false, 3, 0, 2},
        {"anything forced to QD", Bytes(65536 * 2, 0x11), 3, true, 3, 2, 0},
        {"fwNES bytes forced to QD", fwnes({side, side}), 3, true, 3, 1, 2},
        {"not a disk", Bytes(70000, 0x11), 0, false, 0, 0, 0},
        {"14 bytes of the mark", Bytes(side.begin(), side.begin() + 14), 0, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        FdsImageInfo info;
        EXPECT_EQ(fds_detect_image(c.image.data(), (uint32_t)c.image.size(), c.layout, &info), c.ok)
            << c.what;
        EXPECT_EQ(info.kind, c.kind) << c.what;
        EXPECT_EQ(info.side_count, c.sides) << c.what;
        if (c.kind) {
            EXPECT_EQ(info.size_flags, c.flags) << c.what;
        }
        if (c.ok) {
            EXPECT_EQ(info.side_size, c.kind == 3 ? 65536u : 65500u) << c.what;
        }
    }
}

TEST(FdsImage, SidesBecomeStreamsOfMarksBlocksCrcsAndGaps) {
    const Bytes data = {0xA9, 0x01, 0x60};
    const std::vector<Bytes> blocks = {info_block(), count_block(1),
                                       header_block(0, 0, 0x6000, 3, 0), data_block(data)};
    // The four blocks of 56, 2, 16 and 4 bytes come to 3537 + 78 + 4 * 125 = 4115 stream bytes,
    // and zeros fill the rest up to 65,500. Each CRC goes in low byte first.
    Bytes expected(LEAD_IN, 0);
    for (const Bytes &b : blocks) {
        expected.push_back(0x80);
        expected.insert(expected.end(), b.begin(), b.end());
        const uint16_t crc = block_crc(b);
        expected.push_back((uint8_t)crc);
        expected.push_back((uint8_t)(crc >> 8));
        expected.resize(expected.size() + GAP, 0);
    }
    expected.resize(65500, 0);
    const Bytes raw = side_of(blocks);
    for (bool strict : {false, true}) {
        Bytes stream = stream_of(raw, 0, strict);
        if (strict) {
            // What follows the last block stays, raw, behind a mark.
            Bytes tail = expected;
            const size_t end = LEAD_IN + 4 + (56 + 2 + 16 + 4) + 4 * 2 + 4 * GAP;
            tail.resize(end);
            tail.push_back(0x80);
            // The 65,500 - 78 = 65,422 raw bytes behind the blocks follow the mark at index 4115,
            // so this stream is 69,538 bytes, longer than the side itself, and the next line adds
            // no padding.
            tail.insert(tail.end(), raw.size() - (56 + 2 + 16 + 4), 0);
            tail.resize(tail.size() < 65500 ? 65500 : tail.size(), 0);
            EXPECT_EQ(stream, tail);
        } else {
            EXPECT_EQ(stream, expected);
        }
    }
    // The fixed CRC bytes of the "mesen" CRC mode.
    const Bytes fixed = stream_of(raw, 0, false, true);
    EXPECT_EQ(fixed[LEAD_IN + 1 + 56], 0x4D);
    EXPECT_EQ(fixed[LEAD_IN + 1 + 57], 0x62);
    // A QD side keeps its own CRCs: the same stream, on a 65,536-byte side.
    Bytes qd_expected = expected;
    qd_expected.resize(65536, 0);
    EXPECT_EQ(stream_of(side_of(blocks, 65536, true), 0, false), qd_expected);
    // Measuring only: a short buffer takes what fits.
    const FdsImageInfo info = detect(raw);
    uint8_t first[8];
    // The return value is the whole length even when the buffer holds 8 bytes, and a side number
    // past the last one gives 0.
    EXPECT_EQ(fds_build_side_stream(&info, 0, false, false, first, sizeof first), 65500u);
    EXPECT_EQ(fds_build_side_stream(&info, 1, false, false, first, sizeof first), 0u);
}

TEST(FdsImage, StrictAndMesenLayoutsEndASideDifferently) {
    // A file-data block that runs past its side's 65,500 bytes.
    Bytes first = side_of({info_block(), count_block(1), header_block(0, 0, 0x6000, 65500, 0)});
    // Cutting at 74 drops the filler behind the three blocks, so the data block's type byte lands
    // right after the file header. With the 65,500 bytes promised there, the block would end at 74
    // + 65,501 = 65,575, which is 75 bytes into the next side.
    first.resize(56 + 2 + 16);
    first.push_back(0x04);
    first.resize(65500, 0xEE);
    Bytes second = one_file_side({1}, 1);
    second[50] = 0x5A;
    const Bytes image = fwnes({first, second});
    const Bytes mesen = stream_of(image, 0, false), strict = stream_of(image, 0, true);
    // "mesen" reads on into the next side's bytes.
    // Byte j of the data block (its type is byte 0) comes from the image at
    // side byte 74 + j, so the second side's byte 50 is j = 65,476.
    const size_t mark = LEAD_IN + 3 * (1 + 2 + GAP) + 56 + 2 + 16;
    ASSERT_GT(mesen.size(), mark + 1 + 65476);
    EXPECT_EQ(mesen[mark], 0x80);
    EXPECT_EQ(mesen[mark + 1 + 65476], 0x5A);
    // The strict layout ends there: no fourth block, zeros to the side's size.
    EXPECT_EQ(strict.size(), 65500u);
    EXPECT_EQ(std::count(strict.begin() + (long)mark, strict.end(), 0), (long)(65500 - mark));

    // Bytes after the last block that start no block.
    Bytes junk = one_file_side({1});
    // The blocks end at side byte 76, so this byte lies 10 into the tail. In the strict stream it
    // is found one place further on, because the mark comes first.
    junk[56 + 2 + 16 + 2 + 10] = 0xC3;
    const Bytes dropped = stream_of(junk, 0, false), kept = stream_of(junk, 0, true);
    const size_t after = LEAD_IN + 4 * (1 + 2 + GAP) + 56 + 2 + 16 + 2;
    EXPECT_EQ(dropped[after], 0);
    EXPECT_EQ(std::count(dropped.begin() + (long)after, dropped.end(), 0xC3), 0);
    EXPECT_EQ(kept[after], 0x80);
    EXPECT_EQ(kept[after + 1 + 10], 0xC3);
}

TEST(FdsImage, HostileImagesReadZerosOutsideTheirBytes) {
    // A data block first: its size field would lie before the image.
    Bytes data_first(65536, 0);
    data_first[0] = 0x04;
    for (bool strict : {false, true}) {
        // The layout is forced because a side that starts with a data block has no info block to
        // be recognised by.
        const Bytes s = stream_of(data_first, 0, strict, false, FDS_LAYOUT_QD);
        ASSERT_GE(s.size(), 65536u);
        EXPECT_EQ(s[LEAD_IN], 0x80);
        EXPECT_EQ(s[LEAD_IN + 1], 0x04);
    }
    // Random images of every kind, laid out by every profile.
    std::mt19937 random(1234);
    // Byte values 0 to 5 make block types turn up all over the image. A third of the rounds get
    // the header's mark with a side count of 255, a third an info block, and the rest stay random.
    // A refusal is a fair outcome; an image that loads must have a side and a full stream.
    for (int round = 0; round < 60; round++) {
        Bytes image(16 + (random() % 3) * 65500 + random() % 70000);
        for (uint8_t &b : image) b = (uint8_t)(random() % 6);
        if (round % 3 == 0) memcpy(image.data(), "FDS\x1A\xFF", 5);
        if (round % 3 == 1) memcpy(image.data(), info_block().data(), 56);
        for (int profile = 0; profile < 3; profile++) {
            FdsConfig c = config(profile);
            c.qd = round % 5 == 0;
            if (fds_load_image(image.data(), (uint32_t)image.size(), &c)) {
                EXPECT_GE(fds_side_count(), 1);
                uint32_t length = 0;
                EXPECT_NE(fds_side_data(0, &length), nullptr);
                EXPECT_GE(length, 65500u);
            }
        }
    }
}

TEST(FdsImage, TheBootSideMustExist) {
    const Bytes image = fwnes({one_file_side({1}), one_file_side({2}, 1)});
    struct Case {
        // A boot side the disk lacks does not fail the load: 5 and -1 both give current side -1,
        // and the disk still has its two sides.
        int boot, current;
    } cases[] = {{0, 0}, {1, 1}, {5, -1}, {-1, -1}};
    for (const Case &c : cases) {
        FdsConfig cfg = config();
        cfg.boot_side = c.boot;
        ASSERT_TRUE(load_blank(image, cfg));
        EXPECT_EQ(fds_current_side(), c.current) << c.boot;
        EXPECT_EQ(fds_side_count(), 2);
    }
}

TEST(FdsImage, AFailedLoadChangesNothing) {
    const Bytes image = fwnes({one_file_side({1}), one_file_side({2}, 1)});
    // A good disk with two sides is loaded first, so that anything a failed load altered shows in
    // the checks at the end.
    ASSERT_TRUE(load_blank(image, config()));
    const Bytes bios(8192, 0), short_bios(8191, 0), not_disk(70000, 0x11);
    FdsConfig c = config();
    EXPECT_FALSE(cart_load_fds(short_bios.data(), 8191, image.data(), (uint32_t)image.size(), &c));
    EXPECT_FALSE(cart_load_fds(bios.data(), 8192, not_disk.data(), 70000, &c));
    EXPECT_EQ(fds_side_count(), 2);
    EXPECT_EQ(cart.mapper, 20);
    EXPECT_TRUE(cart_is_fds());
}

TEST(FdsImage, SideNames) {
    // A digit from 1 to 9 and a letter give (digit - 1) * 2, plus 1 for B, so 9B is 8 * 2 + 1 =
    // 17. A letter alone means the first disk. Digits alone are the side number itself, 0 to 255;
    // leading zeros are allowed there but not before a letter.
    struct Case {
        const char *text;
        int side;
    } cases[] = {{"1A", 0},  {"1B", 1},   {"2a", 2},    {"2b", 3},  {"9B", 17},
                 {"A", 0},   {"b", 1},    {"3", 3},     {"0", 0},   {"255", 255},
                 {"007", 7}, {"0A", -1},  {"10B", -1},  {"01A", -1}, {"C", -1},
                 {"", -1},   {"256", -1}, {"99999999999", -1}, {" 3", -1}, {"1C", -1},
                 {"1AB", -1}, {"-1", -1}};
    for (const Case &c : cases) EXPECT_EQ(disk_side_parse(c.text), c.side) << c.text;
    EXPECT_EQ(disk_side_parse(nullptr), -1);
}

TEST(FdsImage, TheProbeTellsDiskImagesFromCartridges) {
    const Bytes side = one_file_side({1});
    Bytes ines = {'N', 'E', 'S', 0x1A, 1, 1};
    ines.resize(16 + 16384 + 8192, 0);
    EXPECT_TRUE(fds_bytes_are_image(side.data(), (uint32_t)side.size(), "game.fds"));
    // Bytes of 0x11 match no layout, so here the name decides: its case does not matter, but the
    // extension has to match to its end, as .qdx fails. The temporary lives until the call
    // returns.
    EXPECT_TRUE(fds_bytes_are_image(Bytes(65536, 0x11).data(), 65536, "game.QD"));
    EXPECT_FALSE(fds_bytes_are_image(Bytes(65536, 0x11).data(), 65536, "game.qdx"));
    EXPECT_FALSE(fds_bytes_are_image(ines.data(), (uint32_t)ines.size(), "game.QD"));
    EXPECT_TRUE(fds_name_is_qd("a/b.qd"));
    EXPECT_FALSE(fds_name_is_qd("qd"));
}

} // namespace
