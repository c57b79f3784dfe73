// The patched-ROM cache and the MSU-1 copy on real files: a patch applied to
// the verified ROM, the cache name, every refusal, and a failed write that
// keeps the old cache file whole.
#include "files_fixture.h"
#include "patch_builders.h"
#include "platform/atomic_file.h"
#include "platform/atomic_file_seam.h"

namespace {

std::string sha1_text(const Bytes &bytes) {
    uint8_t digest[20];
    sha1_compute(bytes.data(), bytes.size(), digest);
    return hex_of(digest, 20);
}

} // namespace

// Every test starts from a ROM that verifies, an empty cache folder and a two-byte patch. The
// description holds bare pointers into these members, so `cache` must not be changed while a test
// runs.
class PatchedRomTest : public FilesTest {
  protected:
    void SetUp() override {
        FilesTest::SetUp();
        rom = ines_image(4096);
        expect_image(rom);
        desc.rom_patch_support = 1;
        cache = file("cache");
        std::filesystem::create_directory(cache);
        desc.patch_cache_dir = cache.c_str();
        patch = IpsPatch().record(16, {0xEA, 0xEA}).end();
        patched = rom;
        // The expected result is made by hand and not with the IPS code, so a mistake there cannot
        // hide itself.
        patched[16] = patched[17] = 0xEA;
    }
    void TearDown() override {
        // The fail point is global, so it is disarmed even when a test stops early. Otherwise
        // later tests would fail on their own writes.
        atomic_file_fail_at(ATOMIC_FAIL_NONE);
        FilesTest::TearDown();
    }
    // Writes both files afresh on each call, which undoes whatever an earlier case did to them.
    // Selecting the patch also switches it on.
    std::unique_ptr<launcher_context> patching(const std::string &rom_name) {
        auto ctx = context(write(rom_name, rom).c_str());
        zel_rom_patch_select(ctx.get(), write("fix.ips", patch).c_str());
        return ctx;
    }
    // The name joins the digest of the unpatched ROM and that of the patch, so a change to either
    // one leads to a different cache file.
    std::string cache_name(const launcher_context *ctx, const char *extension) const {
        return cache + "/" + ctx->game.sha1_text + "-" + sha1_text(patch) + extension;
    }
    Bytes rom, patch, patched;
    std::string cache;
};

TEST_F(PatchedRomTest, APatchedCopyIsPublishedUnderBothDigests) {
    auto ctx = patching("game.nes");
    EXPECT_TRUE(ctx->cfg.rom_patch_enabled);
    ASSERT_TRUE(build_patched_rom_cache(ctx.get())) << ctx->game.patch_message;
    const std::string name = cache_name(ctx.get(), ".nes");
    EXPECT_STREQ(ctx->game.patched_output, name.c_str());
    EXPECT_STREQ(zel_launch_path(ctx.get()), name.c_str());
    EXPECT_EQ(file_bytes(name), patched);
    EXPECT_EQ(ctx->game.patched_sha1, sha1_text(patched));
    EXPECT_STREQ(ctx->cfg.patched_sha1, ctx->game.patched_sha1);
    // Eight hex digits, zero-padded, and the terminator.
    char crc[9];
    snprintf(crc, sizeof crc, "%08x", crc32_compute(patched.data(), patched.size()));
    EXPECT_STREQ(ctx->cfg.patched_crc32, crc);
    EXPECT_STREQ(ctx->cfg.rom_patch_from, file("game.nes").c_str());
    EXPECT_STREQ(ctx->game.patch_message, "Patch prepared and checksum-verified.");

    // Switched off: nothing is patched and the launch path is the ROM.
    zel_rom_patch_toggle(ctx.get());
    // Success here means that the launch can go ahead, not that a file was made. The digest left
    // by the earlier build is cleared as well.
    EXPECT_TRUE(build_patched_rom_cache(ctx.get()));
    EXPECT_STREQ(zel_launch_path(ctx.get()), file("game.nes").c_str());
    EXPECT_STREQ(ctx->cfg.patched_sha1, "");
    zel_rom_patch_clear(ctx.get());
    EXPECT_STREQ(ctx->cfg.rom_patch_path, "");
    // With no patch path left, the toggle refuses to switch on and leaves a message instead.
    zel_rom_patch_toggle(ctx.get());
    EXPECT_FALSE(ctx->cfg.rom_patch_enabled);
    EXPECT_STREQ(ctx->game.patch_message, "Select a patch file first.");
}

TEST_F(PatchedRomTest, ExtensionsOfTheCacheName) {
    struct Case {
        // An extension of twelve letters after the dot is kept and one of thirteen becomes ".rom".
        // In "v1.0/game" the dot belongs to the folder, so the file has no extension.
        const char *rom_name, *extension;
    } cases[] = {{"game.abcdefghijkl", ".abcdefghijkl"}, {"game.abcdefghijklm", ".rom"},
                 {"game", ""}, {"v1.0/game", ""}};
    std::filesystem::create_directory(temp.path() / "v1.0");
    for (const Case &c : cases) {
        auto ctx = patching(c.rom_name);
        ASSERT_TRUE(build_patched_rom_cache(ctx.get())) << c.rom_name;
        EXPECT_STREQ(ctx->game.patched_output, cache_name(ctx.get(), c.extension).c_str());
    }
}

TEST_F(PatchedRomTest, RefusalsLeaveTheirMessage) {
    struct Case {
        const char *why;
        // Runs after the ROM and the patch are in place, so each case spoils exactly one condition
        // and the build has to notice it by itself.
        std::function<void(launcher_context *)> setup;
        const char *message;
    } cases[] = {
        {"unverified",
         [&](launcher_context *ctx) { select_game_file(ctx, write("other.nes", ines_image(64)).c_str()); },
         "The source ROM must verify before applying a patch."},
        {"no cache folder", [&](launcher_context *) { desc.patch_cache_dir = nullptr; },
         "Patch file or cache directory is unavailable."},
        {"patch gone", [&](launcher_context *) { std::filesystem::remove(file("fix.ips")); },
         "Could not read the source ROM or patch file."},
        {"bad patch", [&](launcher_context *) { write("fix.ips", bytes_of("PATCH\x01")); },
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"other release", [&](launcher_context *) { desc.expected_patched_sha1 = "00"; },
         "This executable was built for a different patch release."},
        {"long name",
         [&](launcher_context *) {
             // Static because the description keeps only the pointer, which has to stay valid
             // after the lambda returns and until the build reads it.
             static std::string deep;
             deep = cache + "/" + std::string(400, 'd');
             desc.patch_cache_dir = deep.c_str();
         },
         "The patched-ROM cache path is too long."},
    };
    for (const Case &c : cases) {
        auto ctx = patching("game.nes");
        c.setup(ctx.get());
        EXPECT_FALSE(build_patched_rom_cache(ctx.get())) << c.why;
        EXPECT_STREQ(ctx->game.patch_message, c.message) << c.why;
        EXPECT_STREQ(ctx->game.patched_output, "");
        // Only the description needs putting back, since patching() rewrites the files for the
        // next case.
        desc.patch_cache_dir = cache.c_str();
        desc.expected_patched_sha1 = nullptr;
    }
    desc.expected_patched_sha1 = nullptr;
}

TEST_F(PatchedRomTest, AFailedWriteKeepsTheOldCacheWhole) {
    auto ctx = patching("game.nes");
    const std::string name = cache_name(ctx.get(), ".nes");
    // The old file sits under the exact name the build will publish to, so any write made directly
    // to it would show.
    put_file(name, "an older cache file");
    struct Case {
        AtomicFailPoint point;
        // The first three points fail while the new contents are being prepared. Only a failed
        // rename has a finished file to publish, so it has a message of its own.
        const char *message;
    } cases[] = {{ATOMIC_FAIL_CREATE, "Could not write the patched-ROM cache."},
                 {ATOMIC_FAIL_WRITE, "Could not write the patched-ROM cache."},
                 {ATOMIC_FAIL_SYNC, "Could not write the patched-ROM cache."},
                 {ATOMIC_FAIL_RENAME, "Could not publish the patched-ROM cache."}};
    for (const Case &c : cases) {
        atomic_file_fail_at(c.point);
        EXPECT_FALSE(build_patched_rom_cache(ctx.get()));
        EXPECT_STREQ(ctx->game.patch_message, c.message);
        EXPECT_EQ(file_text(name), "an older cache file");
        // One entry means that the failed attempt also removed its temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 1);
    }
    atomic_file_fail_at(ATOMIC_FAIL_NONE);
    // The same context succeeds once the fault is gone. The old file is replaced, so one that
    // merely has the right name is not accepted as a finished result.
    EXPECT_TRUE(build_patched_rom_cache(ctx.get()));
    EXPECT_EQ(file_bytes(name), patched);
}

TEST_F(PatchedRomTest, TheMsu1CopyBesideTheGame) {
    desc.expected_crc32_set = 1;
    // The expected checksum leaves out the 16-byte iNES header. The patch offsets still count from
    // the start of the file, so offset 16 is the first byte after that header.
    desc.expected_crc32 = crc32_compute(rom.data() + 16, rom.size() - 16);
    desc.msu1_music = 1;
    // Kept in a named string because the description stores only a pointer to the path.
    const std::string msu1_patch = write("msu1.ips", patch);
    desc.msu1_patch_path = msu1_patch.c_str();
    auto ctx = context(write("game.nes", rom).c_str());
    ASSERT_TRUE(ctx->game.msu1_offer);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(write_msu1_patched_rom(ctx.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "launcher: wrote MSU-1 patched ROM: " + file("game.msu1.nes") + "\n");
    EXPECT_EQ(file_bytes(file("game.msu1.nes")), patched);
    // The game path moves to the new copy, so the launch uses it and not the original.
    EXPECT_STREQ(ctx->game.path, file("game.msu1.nes").c_str());
    EXPECT_TRUE(ctx->game.msu1_handled);
    EXPECT_EQ(file_bytes(file("game.nes")), rom); // the original is never touched

    // Overwrites the patch under the same path, so the description needs no change. The fresh
    // context below has not handled the offer yet.
    write("msu1.ips", bytes_of("not a patch"));
    auto bad = context(file("game.nes").c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_msu1_patched_rom(bad.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "launcher: IPS patch failed (" + msu1_patch + ")\n");
    // Skipping withdraws the offer and marks it handled, so a failed patch does not leave the
    // question open.
    zel_msu1_patch_skip(bad.get());
    EXPECT_FALSE(bad->game.msu1_offer);
    EXPECT_TRUE(bad->game.msu1_handled);
}
