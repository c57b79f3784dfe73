// The IPS, IPS32 and BPS appliers and the dispatcher, on patches built in the
// test; a patch that asks for more memory than there is fails cleanly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "capped_child.h"
#include "launcher/rom_patch.h"
#include "patch_builders.h"

namespace {

struct Applied {
    bool ok;
    Bytes out;
};

typedef bool (*Applier)(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t **, size_t *);

Applied apply(Applier applier, const Bytes &source, const Bytes &patch) {
    uint8_t *out = nullptr;
    size_t size = 12345;
    bool ok = applier(source.data(), source.size(), patch.data(), patch.size(), &out, &size);
    Applied result{ok, {}};
    if (ok) {
        result.out.assign(out, out + size);
    } else {
        EXPECT_EQ(out, nullptr);
    }
    free(out);
    return result;
}

Bytes counting(size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; i++) b[i] = (uint8_t)(i * 7 + 1);
    return b;
}

} // namespace

TEST(IpsPatch, RecordsRunsAndTheEndMarker) {
    const Bytes source = counting(1024);
    // Only the marker: an unchanged copy.
    Applied copy = apply(apply_ips_patch, source, IpsPatch().end());
    ASSERT_TRUE(copy.ok);
    EXPECT_EQ(copy.out, source);

    // A record far behind the end grows the output and leaves a zero gap.
    Applied far = apply(apply_ips_patch, source, IpsPatch().record(0x100000, {1, 2, 3}).end());
    ASSERT_TRUE(far.ok);
    ASSERT_EQ(far.out.size(), 0x100000u + 3);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), far.out.begin()));
    EXPECT_TRUE(std::all_of(far.out.begin() + 1024, far.out.begin() + 0x100000,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(far.out[0x100000 + 2], 3);

    // A run, and a patch that stops right after its last record.
    IpsPatch runs;
    runs.run(10, 5, 0xAB).record(2, {9});
    Applied unterminated = apply(apply_ips_patch, source, runs.bytes);
    ASSERT_TRUE(unterminated.ok);
    Bytes want = source;
    std::fill(want.begin() + 10, want.begin() + 15, 0xAB);
    want[2] = 9;
    EXPECT_EQ(unterminated.out, want);

    // Bytes behind the marker are ignored.
    Bytes trailing = IpsPatch().record(0, {7}).end();
    trailing.insert(trailing.end(), {1, 2, 3, 4});
    Applied ignored = apply(apply_ips_patch, source, trailing);
    ASSERT_TRUE(ignored.ok);
    EXPECT_EQ(ignored.out.size(), source.size());

    // An empty source starts from nothing.
    Applied from_empty = apply(apply_ips_patch, {}, IpsPatch().record(4, {5}).end());
    ASSERT_TRUE(from_empty.ok);
    EXPECT_EQ(from_empty.out, (Bytes{0, 0, 0, 0, 5}));
}

TEST(IpsPatch, Ips32UsesFourByteOffsetsAndEeof) {
    const Bytes source = counting(64);
    Applied applied = apply(apply_ips_patch, source, IpsPatch(true).record(0x20, {0xEE, 0xEF}).end());
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(applied.out[0x20], 0xEE);
    EXPECT_EQ(applied.out[0x21], 0xEF);
    EXPECT_EQ(applied.out.size(), 64u);
}

TEST(IpsPatch, MalformedPatchesFail) {
    const Bytes source = counting(256);
    Bytes cut_data = IpsPatch().record(0, {1, 2, 3, 4}).bytes;
    cut_data.pop_back();
    Bytes cut_header = IpsPatch().bytes;
    cut_header.insert(cut_header.end(), {0, 0, 1, 0}); // offset and half a size
    IpsPatch cut_run;
    cut_run.offset(0);
    cut_run.be16(0);
    cut_run.be16(4); // run length without its fill byte
    const Bytes cases[] = {bytes_of("PATC"), bytes_of("PATCHEO"), bytes_of("IPS32EOF"),
                           bytes_of("XXXXXEOF"), cut_data, cut_header, cut_run.bytes};
    for (const Bytes &patch : cases)
        EXPECT_FALSE(apply(apply_ips_patch, source, patch).ok)
            << std::string(patch.begin(), patch.end());
}

TEST(BpsPatch, AllFourActions) {
    const Bytes source = bytes_of("The quick brown fox jumps over the lazy dog");
    // "The " read from the source, "slow " from the patch, "brown" copied
    // from further on in the source, then an overlapping copy of the
    // target's own bytes that repeats them.
    Bytes target = bytes_of("The slow brown");
    for (int i = 0; i < 6; i++) target.push_back(target[9 + i]);
    BpsPatch patch(source.size(), target.size(), "meta");
    patch.source_read(4).target_read(bytes_of("slow ")).source_copy(5, 10).target_copy(6, 9);
    Applied applied = apply(apply_bps_patch, source, patch.finish(source, target));
    ASSERT_TRUE(applied.ok);
    EXPECT_EQ(std::string(applied.out.begin(), applied.out.end()), "The slow brownbrownb");
}

TEST(BpsPatch, EveryMismatchFails) {
    const Bytes source = counting(32);
    Bytes target = source;
    target[3] ^= 0x55;
    auto good = [&]() {
        BpsPatch p(source.size(), target.size());
        p.source_read(3).target_read({target[3]}).source_read(28);
        return p;
    };
    ASSERT_TRUE(apply(apply_bps_patch, source, good().finish(source, target)).ok);

    Bytes changed_source = source;
    changed_source[20] ^= 1;
    EXPECT_FALSE(apply(apply_bps_patch, changed_source, good().finish(source, target)).ok);

    BpsPatch unwritten(source.size(), 4);
    unwritten.target_read({1}).target_copy(1, 1); // reads target byte 1, not written yet
    EXPECT_FALSE(apply(apply_bps_patch, source, unwritten.finish(source, {1, 1, 0, 0})).ok);

    BpsPatch extra = good();
    extra.bytes.push_back(0x80); // a command after the output is full
    EXPECT_FALSE(apply(apply_bps_patch, source, extra.finish(source, target)).ok);

    EXPECT_FALSE(apply(apply_bps_patch, source,
                       good().finish_crcs(crc32_compute(source.data(), source.size()), 0x12345678))
                     .ok);

    Bytes bad_patch_crc = good().finish(source, target);
    bad_patch_crc.back() ^= 1;
    EXPECT_FALSE(apply(apply_bps_patch, source, bad_patch_crc).ok);

    BpsPatch wrong_size(source.size() + 1, target.size());
    wrong_size.source_read(32);
    EXPECT_FALSE(apply(apply_bps_patch, source, wrong_size.finish(source, target)).ok);

    BpsPatch behind(source.size(), 2);
    behind.source_copy(1, -1); // cursor below 0
    EXPECT_FALSE(apply(apply_bps_patch, source, behind.finish(source, {0, 0})).ok);

    BpsPatch past_source(source.size(), 40);
    past_source.source_read(40); // the source holds 32
    EXPECT_FALSE(apply(apply_bps_patch, source, past_source.finish(source, Bytes(40))).ok);

    BpsPatch unterminated(source.size(), 1);
    unterminated.bytes.insert(unterminated.bytes.end(), 12, 0x00); // a number that never ends
    EXPECT_FALSE(apply(apply_bps_patch, source, unterminated.finish(source, {0})).ok);
}

TEST(RomPatch, DispatchesByMagic) {
    const Bytes source = counting(16);
    Bytes target = source;
    target[0] = 0xFF;
    BpsPatch bps(source.size(), target.size());
    bps.target_read({0xFF}).source_read(15);
    Applied by_bps = apply(apply_rom_patch, source, bps.finish(source, target));
    ASSERT_TRUE(by_bps.ok);
    EXPECT_EQ(by_bps.out, target);
    Applied by_ips = apply(apply_rom_patch, source, IpsPatch().record(0, {0xFF}).end());
    ASSERT_TRUE(by_ips.ok);
    EXPECT_EQ(by_ips.out, target);
    EXPECT_TRUE(apply(apply_rom_patch, source, IpsPatch(true).end()).ok);
    EXPECT_FALSE(apply(apply_rom_patch, source, bytes_of("BPS1")).ok);
    EXPECT_FALSE(apply(apply_rom_patch, source, bytes_of("garbage data")).ok);
    EXPECT_FALSE(apply(apply_rom_patch, source, {}).ok);
}

// A dozen bytes of patch may ask for gigabytes: with too little memory the
// appliers fail instead of ending the program.
TEST(RomPatch, HugeRequestsFailWhenMemoryRunsOut) {
    SKIP_UNDER_SANITIZERS();
    const Bytes source = counting(16);
    const Bytes ips = IpsPatch(true).record(0xFFFF0000u, Bytes(0xFFFF, 1)).end();
    BpsPatch bps(source.size(), 1ull << 34);
    bps.source_read(16);
    const Bytes bps_bytes = bps.finish(source, source);
    EXPECT_TRUE(in_capped_child(256 << 20, [&] {
        uint8_t *out = nullptr;
        size_t size = 0;
        bool ips_ok = apply_ips_patch(source.data(), source.size(), ips.data(), ips.size(), &out, &size);
        bool bps_ok =
            apply_bps_patch(source.data(), source.size(), bps_bytes.data(), bps_bytes.size(), &out, &size);
        return !ips_ok && !bps_ok && out == nullptr;
    }));
}
