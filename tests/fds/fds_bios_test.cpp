// The BIOS check: files of every size that matters, the sidecar, files that
// must not be waited on, and the order in which the candidates are tried.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "console/cart.h"
#include "console/fds_bios.h"
#include "tests/common/temp_folder.h"
#include "tests/fds/fds_support.h"

using namespace fds_test;

namespace {

// Builds the paths and files of one test inside its own temporary folder, so tests cannot meet
// each other's files or sidecars.
struct Folder {
    TempFolder temp{"fds-bios"};
    // An empty name gives the folder's own path with a separator at its end, which serves as the
    // case of a path that is a folder.
    std::string file(const std::string &name) const { return (temp.path() / name).string(); }
    // Returns the path whether or not the file could be written.
    std::string put(const std::string &name, const Bytes &bytes) const {
        FILE *f = fopen(file(name).c_str(), "wb");
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return file(name);
    }
    std::string put_text(const std::string &name, const std::string &text) const {
        return put(name, Bytes(text.begin(), text.end()));
    }
};

// Byte i is i * 13 + seed, cut to 8 bits: seed 1 gives 1, 14, 27 and so on. Two patterns of one
// seed share their beginning whatever their sizes, which the test of the extra byte relies on.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; i++) b[i] = (uint8_t)(i * 13 + seed);
    return b;
}

// Covers the first length bytes only, so length must not exceed the size of b.
uint32_t crc_of(const Bytes &b, size_t length) {
    return crc32_update(0, b.data(), (uint32_t)length);
}

// Eight upper-case digits with leading zeros, the form in which the messages print a CRC.
std::string hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "%08X", v);
    return text;
}

TEST(FdsBios, OnlyAWhole8192ByteFileWithTheExpectedCrcIsTheBios) {
    Folder dir;
    // longer begins with the very bytes of bios and adds one, so a check that stopped at 8192
    // bytes would find the right CRC.
    const Bytes bios = pattern(8192, 1), longer = pattern(8193, 1), half = pattern(4096, 2);
    const uint32_t crc = crc_of(bios, 8192);
    const std::string ok = dir.put("ok.rom", bios);
    FdsBiosCheck check;
    // With true the check hands over the bytes it read and the caller must free them. With false,
    // or when the file is wrong, bytes is null.
    EXPECT_EQ(fds_bios_check_file(ok.c_str(), crc, true, &check), FDS_BIOS_OK);
    EXPECT_EQ(std::string(check.message), "FDS BIOS OK (CRC " + hex(crc) + ")");
    ASSERT_NE(check.bytes, nullptr);
    EXPECT_EQ(Bytes(check.bytes, check.bytes + 8192), bios);
    free(check.bytes);
    EXPECT_EQ(fds_bios_check_file(ok.c_str(), crc, false, &check), FDS_BIOS_OK);
    EXPECT_EQ(check.bytes, nullptr);

    // One byte more, with the right CRC over the first 8,192: the CRC covers
    // every byte read.
    const std::string more = dir.put("more.rom", longer);
    EXPECT_EQ(fds_bios_check_file(more.c_str(), crc, true, &check), FDS_BIOS_WRONG);
    EXPECT_EQ(std::string(check.message), "Not the FDS BIOS: 8193 bytes, CRC " +
                                              hex(crc_of(longer, 8193)) +
                                              " (expected 8192 bytes, CRC " + hex(crc) + ")");
    EXPECT_EQ(check.bytes, nullptr);

    // A sidecar may name another CRC and size, but never another length.
    const std::string small = dir.put("small.bin", half);
    // Size and CRC both match the file, and the expected values are taken from here, yet the
    // verdict stays WRONG because a BIOS must have 8192 bytes.
    dir.put_text("small.toml", "size = 4096\ncrc32 = 0x" + hex(crc_of(half, 4096)) + "\n");
    EXPECT_EQ(fds_bios_check_file(small.c_str(), 0, false, &check), FDS_BIOS_WRONG);
    EXPECT_EQ(check.expected_size, 4096u);
    EXPECT_EQ(check.expected_crc, crc_of(half, 4096));

    // A file far larger is read no further than one byte past a BIOS.
    const std::string huge = dir.put("huge.rom", pattern(300000, 3));
    EXPECT_EQ(fds_bios_check_file(huge.c_str(), crc, false, &check), FDS_BIOS_WRONG);
    // The size is that of the whole file while the CRC covers 8192 + 1 bytes, enough to tell that
    // the file is too long.
    EXPECT_EQ(check.size, 300000u);
    EXPECT_EQ(check.crc, crc_of(pattern(300000, 3), 8193));
}

TEST(FdsBios, TheSidecarNamesTheExpectedCrc) {
    Folder dir;
    const Bytes bios = pattern(8192, 7);
    const uint32_t crc = crc_of(bios, 8192);
    // Quotes, indentation, comment lines and CRLF endings are accepted. Twelve hex digits do not
    // match even though the first four are right, and a CRC without 0x does not count.
    struct Case {
        const char *file;
        std::string sidecar; // empty: none
        int status;
    } cases[] = {
        {"quoted.rom", "# test\n  crc32 = \"0x" + hex(crc) + "\"\n", FDS_BIOS_OK},
        {"plain.rom", "crc32 = 0x" + hex(crc) + "\r\nsize = 8192\n", FDS_BIOS_OK},
        {"lower.rom", "crc32=0x" + hex(crc).substr(0, 4) + "deadbeef\n", FDS_BIOS_WRONG},
        {"none.rom", "", FDS_BIOS_WRONG},
        {"noise.rom", "crc32 = " + hex(crc) + "\nsize = x\n", FDS_BIOS_WRONG},
    };
    for (const Case &c : cases) {
        const std::string path = dir.put(c.file, bios);
        if (!c.sidecar.empty()) {
            std::string stem = c.file;
            // Replaces the four characters of ".rom", since the sidecar must share the file's stem
            // to be found.
            dir.put_text(stem.substr(0, stem.size() - 4) + ".toml", c.sidecar);
        }
        FdsBiosCheck check;
        // An expected CRC of 0 leaves the choice to the sidecar, or to the built-in default when
        // there is none.
        EXPECT_EQ(fds_bios_check_file(path.c_str(), 0, false, &check), c.status) << c.file;
    }
    // Without a sidecar the genuine BIOS's CRC is expected.
    FdsBiosCheck check;
    fds_bios_check_file(dir.file("none.rom").c_str(), 0, false, &check);
    EXPECT_EQ(check.expected_crc, fds_bios_default_crc());

    char sidecar[64];
    // A dot in a folder's name is no extension, so .toml is appended here. In the next path only
    // the last extension is replaced.
    EXPECT_TRUE(fds_bios_sidecar_path("a.b/bios", sidecar, sizeof sidecar));
    EXPECT_STREQ(sidecar, "a.b/bios.toml");
    EXPECT_TRUE(fds_bios_sidecar_path("a\\x.y.rom", sidecar, sizeof sidecar));
    EXPECT_STREQ(sidecar, "a\\x.y.toml");
    // "bios.toml" needs 10 bytes with its terminator. The call fails on a buffer of 8 instead of
    // giving a shortened path.
    EXPECT_FALSE(fds_bios_sidecar_path("bios.rom", sidecar, 8));
}

TEST(FdsBios, WhatIsNoRegularFileCannotBeRead) {
    Folder dir;
    const std::string fifo = dir.file("fifo.rom");
    // A plain open for reading would block on a FIFO until a writer came, and the test would hang.
    // Mode 0600 lets the owner read it, so permissions are not what makes it unreadable.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path, message;
    } cases[] = {
        {fifo, "Cannot read " + fifo},
        {dir.file(""), "Cannot read " + dir.file("")},
        {dir.file("missing.rom"), "Cannot read " + dir.file("missing.rom")},
        {"", "Cannot read (no file)"},
    };
    for (const Case &c : cases) {
        FdsBiosCheck check;
        // The expected CRC plays no part, as the verdict falls before any byte is compared.
        EXPECT_EQ(fds_bios_check_file(c.path.c_str(), 1, false, &check), FDS_BIOS_UNREADABLE)
            << c.path;
        EXPECT_EQ(std::string(check.message), c.message);
    }
}

TEST(FdsBios, TheCandidatesAreTriedInOrderAndTheFirstVerdictStands) {
    Folder dir;
    const Bytes bios = pattern(8192, 9);
    const uint32_t crc = crc_of(bios, 8192);
    // wrong.rom is ten zero bytes: readable, but no BIOS.
    const std::string good = dir.put("good.rom", bios), wrong = dir.put("wrong.rom", Bytes(10));
    const std::string gone = dir.file("gone.rom");
    struct Case {
        const char *what;
        // In order: the command line, config.ini, game.toml, and the CRC to expect. Null and an
        // empty string both mean not given. An unreadable command-line file ends the search, an
        // unreadable config.ini file lets it go on to game.toml with a note in the message, and a
        // readable wrong file ends it.
        FdsBiosSources sources;
        int status;
        const char *source;
        std::string message;
    } cases[] = {
        {"--fds-bios unreadable hides the others", {gone.c_str(), good.c_str(), good.c_str(), crc},
         FDS_BIOS_UNREADABLE, "--fds-bios", "Cannot read --fds-bios " + gone},
        {"--fds-bios", {good.c_str(), nullptr, nullptr, crc}, FDS_BIOS_OK, "--fds-bios",
         "FDS BIOS OK (CRC " + hex(crc) + "), from --fds-bios"},
        {"config.ini gone, game.toml good", {"", gone.c_str(), good.c_str(), crc}, FDS_BIOS_OK,
         "game.toml [fds] bios",
         "The selected file is gone; FDS BIOS OK (CRC " + hex(crc) + "), from game.toml [fds] bios"},
        {"config.ini good", {nullptr, good.c_str(), gone.c_str(), crc}, FDS_BIOS_OK,
         "config.ini [FDS] Bios", "FDS BIOS OK (CRC " + hex(crc) + ")"},
        {"a wrong file first ends the search", {nullptr, wrong.c_str(), good.c_str(), crc},
         FDS_BIOS_WRONG, "config.ini [FDS] Bios",
         "Not the FDS BIOS: 10 bytes, CRC " + hex(crc_of(Bytes(10), 10)) +
             " (expected 8192 bytes, CRC " + hex(crc) + ")"},
        {"config.ini gone, nothing else", {nullptr, gone.c_str(), nullptr, crc},
         FDS_BIOS_UNREADABLE, nullptr, "The selected file is gone. No FDS BIOS selected"},
        {"nothing", {nullptr, nullptr, "", crc}, FDS_BIOS_UNREADABLE, nullptr,
         "No FDS BIOS selected"},
    };
    for (const Case &c : cases) {
        FdsBiosCheck check;
        EXPECT_EQ(fds_bios_resolve(&c.sources, false, &check), c.status) << c.what;
        // EXPECT_STREQ takes two null pointers as equal, which covers the cases where no candidate
        // supplied the verdict.
        EXPECT_STREQ(check.source, c.source) << c.what;
        EXPECT_EQ(std::string(check.message), c.message) << c.what;
    }
}

TEST(FdsBios, TheTestBiosAndItsSidecarAgree) {
    FdsBiosCheck check;
    EXPECT_EQ(fds_bios_check_file(test_bios().c_str(), 0, false, &check), FDS_BIOS_OK)
        << check.message;
    FdsBiosSidecar sidecar;
    fds_bios_sidecar_read(test_bios().c_str(), &sidecar);
    // The flags are needed because 0 is a legal value: the pointer below is 0 and still counts as
    // given.
    EXPECT_TRUE(sidecar.has_crc && sidecar.has_size);
    EXPECT_EQ(sidecar.size, 8192u);
    EXPECT_TRUE(sidecar.has_hle_id_check);
    EXPECT_EQ(sidecar.hle_id_check, 0xE000u);
    EXPECT_TRUE(sidecar.has_hle_id_pointer);
    EXPECT_EQ(sidecar.hle_id_pointer, 0u);
}

} // namespace
