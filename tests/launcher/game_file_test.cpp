// Game-file identification on real files: the header rule, the verdicts and
// their texts, archives, known dumps, the host's identification callback,
// and the supported demo cartridge against the build's identity.
#include <openssl/evp.h>

#include "capped_child.h"
#include "console/build_identity.h"
#include "files_fixture.h"

namespace {

std::string status_text(const launcher_context *ctx) {
    char text[96];
    zel_file_status_text(ctx, text, sizeof text);
    return text;
}

// Checks on each call that the returned length equals the length of the text in the buffer, so the
// tests below need to compare only the content.
std::string details_text(const launcher_context *ctx) {
    char text[4096];
    int length = zel_file_details_text(ctx, text, sizeof text);
    EXPECT_EQ((size_t)length, strlen(text));
    return text;
}

// Stores the size it was given through `user`, which must point to a long, so a test can see how
// many bytes reached the callback. Returning true says that `text` now holds a sentence for the
// detail text.
bool identify_as_homebrew(void *user, const uint8_t *, long size, char *text, int text_size) {
    *(long *)user = size;
    snprintf(text, text_size, "It looks like a homebrew build.");
    return true;
}

} // namespace

// Recomputes each digest over the bytes after the expected header and compares it with what the
// launcher stored in the context.
TEST_F(FilesTest, HeadersAreLeftOutOfTheDigests) {
    const Bytes ines = ines_image(40960);
    // 16 header bytes plus 40960 bytes of content.
    ASSERT_EQ(ines.size(), 40976u);
    // 524800 is 512 KiB plus 512. The first 512 bytes stay 0xA5 and the rest count upwards, so a
    // digest that wrongly took in the header would differ.
    Bytes copier(524800, 0xA5);
    for (size_t i = 512; i < copier.size(); i++) copier[i] = (uint8_t)i;
    struct Case {
        Bytes image;
        // Number of leading bytes the digests must skip. The last two images expect 0: one has no
        // header mark, and the other is the four-byte mark alone, too short to be followed by a
        // full header, so it is hashed whole.
        size_t header;
    } cases[] = {{ines, 16}, {copier, 512}, {Bytes(40960, 7), 0}, {Bytes{'N', 'E', 'S', 0x1A}, 0}};
    auto ctx = context();
    for (const Case &c : cases) {
        select_game_file(ctx.get(), write("game.nes", c.image).c_str());
        auto digest = sha256_of(c.image.data() + c.header, c.image.size() - c.header);
        EXPECT_EQ(ctx->game.sha256_text, hex_of(digest.data(), 32)) << c.image.size();
        uint8_t sha1[20];
        sha1_compute(c.image.data() + c.header, c.image.size() - c.header, sha1);
        EXPECT_EQ(ctx->game.sha1_text, hex_of(sha1, 20));
        // Eight hex digits and the terminating null.
        char crc[9];
        snprintf(crc, sizeof crc, "%08X", crc32_compute(c.image.data() + c.header, c.image.size() - c.header));
        EXPECT_STREQ(ctx->game.crc32_text, crc);
    }
    // The context still holds the last case, four bytes, which rounds down to zero in both units.
    EXPECT_STREQ(ctx->game.size_text, "0.00 MB (0 Mbit)");
    // 3 << 19 is 1572864 bytes: 1.5 times 1048576, and times eight that makes 12 Mbit.
    select_game_file(ctx.get(), write("big.nes", Bytes(3 << 19, 1)).c_str());
    EXPECT_STREQ(ctx->game.size_text, "1.50 MB (12 Mbit)");
    EXPECT_STREQ(ctx->game.display_name, "big.nes");
}

TEST_F(FilesTest, VerdictsForEveryKindOfFile) {
    const Bytes rom = ines_image(8192);
    expect_image(rom);
    // Used further down, where selecting a folder must give the same result as selecting a missing
    // file.
    std::filesystem::create_directory(temp.path() / "folder");
    struct Case {
        const char *name;
        Bytes bytes; // empty name: the file is not written
        int status;
        const char *verdict;
        // Only the beginning is compared, because some details go on with a digest or with advice
        // that the table does not repeat.
        const char *detail_start;
    } cases[] = {
        {"rom.nes", rom, FILE_STATUS_VERIFIED, "ROM verified", ""},
        {"empty.nes", {}, FILE_STATUS_UNREADABLE, "ROM unreadable", "This file is empty."},
        {"other.nes", ines_image(8192, 9), FILE_STATUS_NOT_RECOGNISED, "ROM not recognized",
         "This file matches no known dump: it may be another revision or region, a hack, a "
         "translation or a bad dump. Quarle Duon 1979 Nubrix por test needs the ROM it was built "
         "from (SHA-256 "},
        {"game.zip", {'P', 'K', 3, 4, 20, 0}, FILE_STATUS_ARCHIVE, "Archive, not a ROM",
         "This is a ZIP archive, not a ROM. Extract it first, then select the ROM file that was "
         "inside."},
        {"game.7z", {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0}, FILE_STATUS_ARCHIVE, "Archive, not a ROM",
         "This is a 7-Zip archive"},
        {"game.rar", {'R', 'a', 'r', '!', 0x1A, 0x07, 0}, FILE_STATUS_ARCHIVE, "Archive, not a ROM",
         "This is a RAR archive"},
        {"game.gz", {0x1F, 0x8B}, FILE_STATUS_ARCHIVE, "Archive, not a ROM", "This is a gzip archive"},
    };
    auto ctx = context();
    for (const Case &c : cases) {
        // Each row is written to disk before it is selected. The files stay in the temporary
        // folder, and the steps after this loop select some of them again.
        select_game_file(ctx.get(), write(c.name, c.bytes).c_str());
        EXPECT_EQ(ctx->game.status, c.status) << c.name;
        EXPECT_EQ(status_text(ctx.get()), c.verdict) << c.name;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test.
        EXPECT_EQ(std::string(ctx->game.detail).rfind(c.detail_start, 0), 0u)
            << c.name << ": " << ctx->game.detail;
        EXPECT_EQ(zel_game_verified(ctx.get()), c.status == FILE_STATUS_VERIFIED);
    }
    // The last row was the two-byte gzip file: an archive is refused but still gets a size, unlike
    // the unreadable files below.
    EXPECT_STREQ(ctx->game.size_text, "0.00 MB (0 Mbit)");

    for (const std::string &missing : {file("gone.nes"), file("folder")}) {
        select_game_file(ctx.get(), missing.c_str());
        EXPECT_EQ(ctx->game.status, FILE_STATUS_UNREADABLE);
        EXPECT_STREQ(ctx->game.detail,
                     "This file could not be opened. It may have been moved or deleted.");
        EXPECT_STREQ(ctx->game.size_text, "--");
    }
    // This file does open, so its detail gives emptiness as the reason, yet its size is shown as
    // "--" like that of a file that cannot be opened.
    select_game_file(ctx.get(), file("empty.nes").c_str());
    EXPECT_STREQ(ctx->game.size_text, "--");
    EXPECT_STREQ(ctx->game.detail, "This file is empty.");

    select_game_file(ctx.get(), "");
    EXPECT_FALSE(ctx->game.chosen);
    EXPECT_STREQ(ctx->game.display_name, "(none)");
    EXPECT_EQ(status_text(ctx.get()), "No ROM loaded");

    // Without any expectation or accepted dump a file is only "not verified".
    desc.expected_sha256_count = 0;
    desc.expected_sha256 = nullptr;
    // The same file was "not recognized" in the loop above. With nothing to compare it against,
    // the verdict becomes the weaker "not verified".
    auto open_ctx = context(file("other.nes").c_str());
    EXPECT_EQ(open_ctx->game.status, FILE_STATUS_NOT_VERIFIED);
    EXPECT_EQ(status_text(open_ctx.get()), "ROM not verified");
    desc.media_noun = "Disk";
    // The temporary context lives until the end of the full expression, and status_text returns
    // its own string, so nothing dangles here.
    EXPECT_EQ(status_text(context(file("game.zip").c_str()).get()), "Archive, not a Disk");
}

TEST_F(FilesTest, KnownDumpsAndTheRequirement) {
    const Bytes bad = ines_image(4096, 3), good = ines_image(4096, 4), other = ines_image(4096, 5);
    // Skips the 16-byte header, as the launcher does; digests of the whole image would match none
    // of the selected files.
    auto digest_text = [](const Bytes &image) {
        auto d = sha256_of(image.data() + 16, image.size() - 16);
        return hex_of(d.data(), 32);
    };
    uint8_t sha1[20];
    sha1_compute(good.data() + 16, good.size() - 16, sha1);
    const std::string bad_sha = digest_text(bad), good_sha = digest_text(good), good_sha1 = hex_of(sha1, 20);
    char good_crc[9];
    // Lower case, while the launcher's own crc32_text is upper case. When the checksum contains a
    // letter, Rev B can match only if case is ignored.
    snprintf(good_crc, sizeof good_crc, "%08x", crc32_compute(good.data() + 16, good.size() - 16));
    // The table holds pointers into the strings above, so they must outlive every use of it. The
    // number in each row marks the dump as accepted (1) or merely known (0), and the last field is
    // advice for that dump.
    const KnownDump dumps[] = {
        {"Bad dump (overdump)", bad_sha.c_str(), nullptr, nullptr, 0, "Redump it."},
        {"Rev A", good_sha.c_str(), nullptr, nullptr, 0, nullptr},
        {"Rev B", nullptr, good_sha1.c_str(), good_crc, 1, nullptr},
        {"", nullptr, nullptr, "0BADF00D", 1, nullptr},
    };
    desc.known_dumps = dumps;
    desc.known_dump_count = 4;
    desc.identify_hint = "Ask the shop.";
    auto ctx = context();
    // Only the accepted rows appear, joined by "or". Rev B is described by its SHA-1 although it
    // also has a CRC32, and the row without a name becomes "the supported ROM".
    const std::string required =
        "Rev B (SHA-1 " + good_sha1 + ") or the supported ROM (CRC32 0BADF00D)";
    char text[640];
    zel_required_rom_text(ctx.get(), text, sizeof text);
    EXPECT_EQ(text, required);

    // Rev A matches first but is not accepted; the later accepted Rev B wins.
    select_game_file(ctx.get(), write("good.nes", good).c_str());
    EXPECT_EQ(ctx->game.status, FILE_STATUS_VERIFIED);
    EXPECT_STREQ(ctx->game.identified_as, "Rev B");

    // A match with a row that is not accepted gives "Wrong ROM" instead of "not recognized". The
    // detail is built in a fixed order: the dump's name, the requirement, the dump's own advice,
    // then the host's hint.
    select_game_file(ctx.get(), write("bad.nes", bad).c_str());
    EXPECT_EQ(ctx->game.status, FILE_STATUS_WRONG_DUMP);
    EXPECT_EQ(status_text(ctx.get()), "Wrong ROM");
    EXPECT_EQ(std::string(ctx->game.detail),
              "This is Bad dump (overdump). Quarle Duon 1979 Nubrix por test needs " + required +
                  ". Redump it. Ask the shop.");

    select_game_file(ctx.get(), write("other.nes", other).c_str());
    EXPECT_EQ(ctx->game.status, FILE_STATUS_NOT_RECOGNISED);
    EXPECT_EQ(std::string(ctx->game.detail),
              "This file matches no known dump: it may be another revision or region, a hack, a "
              "translation or a bad dump. Quarle Duon 1979 Nubrix por test needs " +
                  required + ". Ask the shop.");

    // The host's identification gets the bytes after the header.
    long seen = 0;
    desc.identify = identify_as_homebrew;
    desc.identify_user = &seen;
    // Passing the path selects the file while the context is made, so the callback has already run
    // when `seen` is checked: 4112 bytes less the 16 of the header.
    auto identified = context(file("other.nes").c_str());
    EXPECT_EQ(seen, 4096);
    // The callback's sentence takes the place of the general guess about revisions, hacks and
    // translations; the requirement and the hint stay.
    EXPECT_EQ(std::string(identified->game.detail),
              "This file matches no known dump. It looks like a homebrew build. Quarle Duon 1979 "
              "Nubrix por test needs " +
                  required + ". Ask the shop.");

    // Every digest a row gives has to agree: the right SHA-1 does not make up for a wrong CRC32.
    // Row 2 has no SHA-256, so that argument has no effect, as the next check shows too.
    EXPECT_TRUE(zel_known_dump_matches(&dumps[2], "", good_sha1.c_str(), "ABCDEF00") == false);
    EXPECT_TRUE(zel_known_dump_matches(&dumps[2], "x", good_sha1.c_str(), good_crc));
    // A row without a usable digest must match nothing. If absent digests counted as agreement,
    // this accepted row would verify any file.
    const KnownDump empty = {"nothing", nullptr, "", nullptr, 1, nullptr};
    EXPECT_FALSE(zel_known_dump_matches(&empty, "a", "b", "c"));
}

TEST_F(FilesTest, DetailsTextAndRequirementForms) {
    const Bytes rom = ines_image(1024);
    expect_image(rom);
    auto ctx = context(write("rom.nes", rom).c_str());
    const std::string hex = hex_of(expected.data(), 32);
    uint8_t sha1[20];
    sha1_compute(rom.data() + 16, rom.size() - 16, sha1);
    EXPECT_EQ(details_text(ctx.get()),
              "Quarle Duon 1979 Nubrix por test: ROM verified\nFile: " + file("rom.nes") +
                  "\nSHA-256: " + hex + "\nSHA-1: " + hex_of(sha1, 20) + "\nCRC32: " +
                  ctx->game.crc32_text + "\nRequired: the ROM it was built from (SHA-256 " + hex +
                  ")\n");
    // Without a file the three digest lines are left out, while the requirement is still printed.
    select_game_file(ctx.get(), "");
    EXPECT_EQ(details_text(ctx.get()),
              "Quarle Duon 1979 Nubrix por test: No ROM loaded\nFile: (none)\nRequired: the ROM it "
              "was built from (SHA-256 " +
                  hex + ")\n");

    LauncherDescription d = nes_description();
    // Not a real digest: the text is passed through as given, with its mixed case kept.
    const char *sha1s[] = {"AbC"};
    d.expected_sha1 = sha1s;
    d.expected_sha1_count = 1;
    char text[640];
    zel_required_rom_text(make_context(&d).get(), text, sizeof text);
    EXPECT_STREQ(text, "the ROM it was built from (SHA-1 AbC)");
    // The count alone switches the list off; the pointer is still set.
    d.expected_sha1_count = 0;
    d.expected_crc32 = 0xBEEF;
    // The flag, not the value, says whether a CRC32 is expected, since 0 is a possible checksum.
    // Clearing it below empties the requirement although 0xBEEF is still stored.
    d.expected_crc32_set = 1;
    zel_required_rom_text(make_context(&d).get(), text, sizeof text);
    EXPECT_STREQ(text, "the ROM it was built from (CRC32 0000BEEF)");
    d.expected_crc32_set = 0;
    zel_required_rom_text(make_context(&d).get(), text, sizeof text);
    EXPECT_STREQ(text, "");
}

// The demo cartridge is the supported ROM of a default build: the identity
// keeps both digests, and the launcher verifies the file by the one after
// the header.
TEST_F(FilesTest, TheDemoCartridgeAgainstTheBuildIdentity) {
    const Bytes demo = file_bytes(QUARLE_DEMO_ROM);
    ASSERT_GT(demo.size(), 16u);
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // Hashes the whole file, header included, directly through OpenSSL, so the check does not
    // depend on the launcher's own digest code.
    EVP_Digest(demo.data(), demo.size(), digest, &length, EVP_sha256(), nullptr);
    EXPECT_EQ(build_identity.rom_sha256, hex_of(digest, length));

    auto ctx = context(QUARLE_DEMO_ROM);
    EXPECT_STREQ(build_identity.rom_stripped_sha256, ctx->game.sha256_text);
    // The last two checks need the digests to differ; if they were equal, one file could not be
    // verified by one and refused by the other.
    EXPECT_STRNE(build_identity.rom_sha256, build_identity.rom_stripped_sha256);

    // Reads two characters for each byte, so "a1b2" gives 0xA1, 0xB2. The text must hold at least
    // 64 hex digits.
    auto digest_bytes = [](const char *hex) {
        std::array<uint8_t, 32> out{};
        for (int i = 0; i < 32; i++) sscanf(hex + 2 * i, "%2hhx", &out[i]);
        return out;
    };
    const auto stripped = digest_bytes(build_identity.rom_stripped_sha256);
    const auto whole = digest_bytes(build_identity.rom_sha256);
    desc.expected_sha256_count = 1;
    // Views the 32 bytes as a list of one digest. The description only points at them, so
    // `stripped` must outlive the contexts made from it.
    desc.expected_sha256 = (const uint8_t(*)[32])stripped.data();
    EXPECT_EQ(status_text(context(QUARLE_DEMO_ROM).get()), "ROM verified");
    // Same file, but the digest now covers the header too, which the launcher leaves out, so
    // nothing matches.
    desc.expected_sha256 = (const uint8_t(*)[32])whole.data();
    EXPECT_EQ(status_text(context(QUARLE_DEMO_ROM).get()), "ROM not recognized");
}

// A file too large to hold in memory is a file that could not be read: run
// in a child whose address space is capped below the file's size.
TEST_F(FilesTest, AFileTooLargeToReadIsUnreadable) {
    // Sanitizers such as AddressSanitizer reserve far more address space than the cap used below
    // allows.
    SKIP_UNDER_SANITIZERS();
    const std::string huge = file("huge.nes");
    // resize_file needs an existing file, so the comma expression first creates an empty one and
    // then yields its path.
    std::filesystem::resize_file((put_file(huge, ""), huge), 3ll << 30); // sparse
    auto ctx = context();
    // The cap is 256 MiB against a file of 3 GiB. The checks are joined into one bool, the only
    // result the parent looks at. The size is still reported: 3072 MB, times eight 24576 Mbit.
    EXPECT_TRUE(in_capped_child(256 << 20, [&] {
        select_game_file(ctx.get(), huge.c_str());
        return ctx->game.status == FILE_STATUS_UNREADABLE &&
               strcmp(ctx->game.detail, "This file could not be read.") == 0 &&
               strcmp(ctx->game.size_text, "3072.00 MB (24576 Mbit)") == 0;
    }));
}
