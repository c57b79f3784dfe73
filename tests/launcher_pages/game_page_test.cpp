// The game card (verdict, details and the clipboard, browse buttons and the
// built-in browser, disc sets and their verdicts), the ROM patch row, and
// the file-URL helpers.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/zel_text.h"
#include "launcher/rom_checksums.h"
#include "launcher_pages/file_url.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/launcher_pages/page_rig.h"

namespace {

// A 16-byte iNES header and 32 KB of PRG.
std::vector<uint8_t> rom_bytes(uint8_t fill) {
    // The 2 in the header counts 16 KB PRG banks, 2 * 16384 = 32768, so it matches the payload
    // size allocated here. The header replaces the first 16 bytes of the fill, which leaves the
    // payload as the one difference between two ROMs of different `fill`.
    std::vector<uint8_t> rom(16 + 32768, fill);
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 2, 0};
    std::copy(header, header + 16, rom.begin());
    return rom;
}

// The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
// closed before the path is returned and a caller can select it at once.
std::string write_rom(PageRig &rig, const char *name, uint8_t fill) {
    std::vector<uint8_t> rom = rom_bytes(fill);
    std::ofstream(rig.file(name), std::ios::binary).write((const char *)rom.data(), rom.size());
    return rig.file(name);
}

// The description expects the ROM filled with `fill`.
void expect_rom(PageRig &rig, uint8_t fill) {
    // Static because the description keeps a pointer to the digest rather than a copy. A later
    // call overwrites the same 32 bytes, so one expected ROM exists at a time across all rigs.
    static uint8_t digest[1][32];
    std::vector<uint8_t> rom = rom_bytes(fill);
    // The digest covers the 32768 payload bytes and skips the 16-byte header. A digest over the
    // whole file would not match and the "ROM verified" tests would fail.
    sha256_compute(rom.data() + 16, rom.size() - 16, digest[0]);
    rig.desc().expected_sha256 = digest;
    rig.desc().expected_sha256_count = 1;
}

// The draw callback refers to the rig and is run again for later frames, so changes to the context
// after this call show up after the next settle(). Description fields are set before it.
void show_game(PageRig &rig) {
    rig.show([&rig] { zel_draw_game_page(rig.ctx(), rig.palette(), false); });
    rig.settle();
}

} // namespace

TEST(FileUrl, PathsBecomeFileUrls) {
    std::string cwd = std::filesystem::current_path().string();
    // A drive colon is kept only with a slash after it: "c:/x" stays, while "C:" and "/a:b/c" get
    // %3A. A run of leading slashes becomes one, but doubled slashes further in stay. Relative
    // paths are joined to the current folder, which is why `cwd` is read first.
    struct Case {
        std::string path;
        std::string url;
    } cases[] = {
        {"C:\\Games\\a b.nes", "file:///C:/Games/a%20b.nes"},
        {"c:/x", "file:///c:/x"},
        {"C:", "file:///C%3A"},
        {"/home/p/juegos/caf\xC3\xA9 #1.nes", "file:///home/p/juegos/caf%C3%A9%20%231.nes"},
        {"//data/x", "file:///data/x"},
        {"///a//b", "file:///a//b"},
        {"/a:b/c", "file:///a%3Ab/c"},
        {"rel/dir", "file://" + cwd + "/rel/dir"},
        {"a:b", "file://" + cwd + "/a%3Ab"},
        {"/~user/-._", "file:///~user/-._"},
    };
    for (const Case &c : cases) EXPECT_EQ(path_to_file_url(c.path.c_str()), c.url) << c.path;

    // Long paths and every high byte, without a buffer to overflow.
    std::string long_path = "/" + std::string(4096, 'a');
    EXPECT_EQ(path_to_file_url(long_path.c_str()), "file://" + long_path);
    std::string high = "/";
    // The counter is an int, so it can pass 0xFF and end the loop; the 128 bytes from 0x80 to 0xFF
    // are appended.
    for (int b = 0x80; b <= 0xFF; b++) high += (char)b;
    std::string url = path_to_file_url(high.c_str());
    EXPECT_EQ(url.size(), std::string("file:///").size() + 128 * 3);
    EXPECT_EQ(url.substr(8, 6), "%80%81");
    EXPECT_EQ(url.substr(url.size() - 3), "%FF");
}

TEST(FileUrl, FoldersOnly) {
    PageRig rig;
    std::string out;
    // On failure `out` carries the message for the user instead of a URL, so callers must look at
    // the result before using the text.
    EXPECT_FALSE(folder_to_file_url("", &out));
    EXPECT_EQ(out, "No folder selected.");
    EXPECT_FALSE(folder_to_file_url(nullptr, &out));
    EXPECT_EQ(out, "No folder selected.");
    EXPECT_FALSE(folder_to_file_url(rig.file("missing").c_str(), &out));
    EXPECT_EQ(out, "The selected folder does not exist.");
    // A plain file gets the same answer as a missing path: existing is not enough, it has to be a
    // folder.
    std::ofstream(rig.file("plain.txt")) << "x";
    EXPECT_FALSE(folder_to_file_url(rig.file("plain.txt").c_str(), &out));
    EXPECT_EQ(out, "The selected folder does not exist.");
    std::filesystem::create_directories(rig.file("a folder"));
    EXPECT_TRUE(folder_to_file_url(rig.file("a folder").c_str(), &out));
    EXPECT_EQ(out, path_to_file_url(rig.file("a folder").c_str()));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(zel_open_url("javascript:alert(1)"));
    EXPECT_FALSE(zel_open_url("ftp://host/x"));
    EXPECT_FALSE(zel_open_url(nullptr));
    std::string err = testing::internal::GetCapturedStderr();
    // Each refusal writes exactly one line, the null URL included. The rfind with position 0 below
    // is a starts-with test, so the first line must belong to the first call.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_EQ(err.rfind("[zel] not opening javascript:alert(1)", 0), 0u) << err;
}

TEST(GamePage, VerdictDetailsAndTheClipboard) {
    // A verified ROM.
    {
        PageRig rig;
        // The expected digest is in place before the file is selected, since the verdict comes
        // from comparing the two.
        expect_rom(rig, 0xEA);
        std::string rom = write_rom(rig, "game.nes", 0xEA);
        show_game(rig);
        select_game_file(rig.ctx(), rom.c_str());
        rig.settle();
        const ProbedItem *verdict = rig.find("ROM verified");
        ASSERT_NE(verdict, nullptr) << rig.text();
        EXPECT_TRUE(rig.has_text("game.nes"));
        EXPECT_TRUE(rig.has_text("CRC32 ")) << "the details line: checksums";
        ASSERT_TRUE(rig.click("Copy details"));
        EXPECT_NE(rig.clipboard().find("SHA-256: "), std::string::npos) << rig.clipboard();
        EXPECT_NE(rig.clipboard().find("ROM verified"), std::string::npos) << rig.clipboard();
    }
    // A file that does not open: its row and Browse, but no details yet.
    PageRig rig;
    expect_rom(rig, 0xEA);
    show_game(rig);
    // This path is never written, so the file cannot be opened. The name is still shown and Browse
    // stays, but there is nothing to copy yet.
    select_game_file(rig.ctx(), rig.file("gone.nes").c_str());
    rig.settle();
    EXPECT_TRUE(rig.has_text("gone.nes")) << rig.text();
    EXPECT_NE(rig.find("Buscar ROM##browse"), nullptr);
    EXPECT_EQ(rig.find("Copy details"), nullptr);
    // Another ROM is read and identified: now it has details.
    select_game_file(rig.ctx(), write_rom(rig, "other.nes", 0x00).c_str());
    rig.settle();
    // other.nes has the same header and size as the expected ROM but is filled with 0x00 instead
    // of 0xEA, so the digest alone makes it unrecognized.
    EXPECT_NE(rig.find("ROM not recognized"), nullptr) << rig.text();
    EXPECT_TRUE(rig.has_text("This file matches no known dump")) << rig.text();
    ASSERT_NE(rig.find("Copy details"), nullptr);
    EXPECT_NE(rig.find("Buscar ROM##browse"), nullptr);
}

TEST(GamePage, BrowseAndTheBuiltInBrowser) {
    {
        PageRig rig;
        expect_rom(rig, 0xEA);
        std::string rom = write_rom(rig, "game.nes", 0xEA);
        show_game(rig);
        // No desktop dialog can run here.
        EXPECT_TRUE(rig.has_text("No desktop file picker (zenity/kdialog) found.")) << rig.text();
        // ImGui does not draw what follows "##" but counts it in the control's identity, so both
        // must be given to find the button.
        ASSERT_TRUE(rig.click("Buscar ROM (built-in)##builtin"));
        ASSERT_TRUE(rig.answer_picker(rom.c_str(), "Select ROM", {"*.nes"}, "NES ROM (.nes)"));
        rig.settle();
        EXPECT_NE(rig.find("ROM verified"), nullptr) << rig.text();

        ASSERT_TRUE(rig.click("Buscar ROM##browse"));
        EXPECT_EQ(rig.picker().title, "Select ROM");
        // A null answer stands for the user cancelling the dialog.
        ASSERT_TRUE(rig.answer_picker(nullptr));
        EXPECT_STREQ(rig.ctx()->game.path, rom.c_str()) << "a cancelled request keeps the file";
    }
    // A disk image: the noun follows.
    PageRig disk;
    // Only the noun changes here, and the button label is built from it.
    disk.desc().media_noun = "Disk";
    show_game(disk);
    EXPECT_NE(disk.find("Buscar Disk##browse"), nullptr) << disk.text();
}

TEST(GamePage, DiscSetsAndTheirVerdicts) {
    // Verdicts 1 to 3 have their own text. 0 and a number outside the known ones, such as 7, both
    // fall back to "Disc not recognized".
    struct Case {
        int verdict;
        const char *text;
    } cases[] = {{1, "Disc verified"}, {2, "Disc verified (warnings)"},
                 {3, "Disc verification failed"}, {0, "Disc not recognized"}, {7, "Disc not recognized"}};
    for (const Case &c : cases) {
        PageRig rig;
        // The rig's description is cleared before the preset is filled in, so nothing from the
        // rig's own set-up can mix with the psx values.
        rig.desc() = LauncherDescription{};
        console_preset_fill("psx", &rig.desc());
        // Static storage, because the description holds a pointer to the rows. The path is a heap
        // copy made for each pass and released at its end.
        static DiscRow one[1];
        std::string path = write_rom(rig, "disc1.cue", 1);
        one[0] = DiscRow{1, nullptr, strdup(path.c_str())};
        rig.desc().discs = one;
        rig.desc().disc_count = 1;
        show_game(rig);
        EXPECT_NE(rig.find("Buscar Disc##browse"), nullptr) << "one disc carries no number\n" << rig.text();
        select_game_file(rig.ctx(), path.c_str());
        // The verdict and serial are written by hand after the selection, since disc1.cue holds
        // only ROM filler. Setting them earlier would let the selection replace them.
        rig.ctx()->discs.identity.verdict = c.verdict;
        zel_copy(rig.ctx()->discs.identity.serial, "SLUS-00001");
        rig.settle();
        EXPECT_NE(rig.find(c.text), nullptr) << c.verdict << "\n" << rig.text();
        EXPECT_TRUE(rig.has_text("SLUS-00001"));
        free((void *)one[0].path);
    }
    PageRig rig;
    rig.desc() = LauncherDescription{};
    console_preset_fill("psx", &rig.desc());
    // Neither path exists, so the card starts with no disc selected. With two rows the button
    // label carries the disc number.
    static const DiscRow two[2] = {{1, nullptr, "/nowhere/d1.cue"}, {2, nullptr, "/nowhere/d2.cue"}};
    rig.desc().discs = two;
    rig.desc().disc_count = 2;
    show_game(rig);
    EXPECT_NE(rig.find("No disc selected"), nullptr) << rig.text();
    EXPECT_TRUE(rig.has_text("Disc Selection"));
    ASSERT_NE(rig.find("Buscar Disc 1##browse"), nullptr) << rig.text();
    // Disc indexes start at 0 while the labels show the row's number, so index 1 is "Disc 2".
    zel_select_disc(rig.ctx(), 1);
    rig.settle();
    ASSERT_TRUE(rig.click("Buscar Disc 2##browse"));
    std::string d2 = write_rom(rig, "d2.cue", 2);
    ASSERT_TRUE(rig.answer_picker(d2.c_str()));
    // The picked file replaces the path from the description for that disc, and the selection
    // stays on it.
    EXPECT_STREQ(zel_disc_path(rig.ctx(), 1), d2.c_str());
    EXPECT_EQ(zel_disc_selected(rig.ctx()), 1);
}

TEST(GamePage, RomPatchRow) {
    PageRig rig;
    rig.desc().rom_patch_support = 1;
    rig.show([&rig] { zel_draw_rom_patch_row(rig.ctx(), rig.palette()); });
    rig.settle();
    EXPECT_TRUE(rig.has_text("No patch selected"));
    ASSERT_TRUE(rig.click("Examinar...##patch"));
    // The patch file is never created: the row takes the picked path as it is, without opening it
    // first.
    std::string patch = rig.file("fix.ips");
    ASSERT_TRUE(rig.answer_picker(patch.c_str(), "Select ROM patch", {"*.ips", "*.ips32", "*.bps"},
                                  "ROM patches"));
    rig.settle();
    EXPECT_STREQ(rig.ctx()->cfg.rom_patch_path, patch.c_str());
    // Picking a patch also switches it on; no separate step is needed.
    EXPECT_EQ(rig.ctx()->cfg.rom_patch_enabled, 1);
    EXPECT_TRUE(rig.has_text("fix.ips"));
    ASSERT_TRUE(rig.click("Borrar##patch"));
    EXPECT_STREQ(rig.ctx()->cfg.rom_patch_path, "");
    EXPECT_TRUE(rig.has_text("No patch selected"));
}

TEST(GamePage, NamedPickerAndLowerCase) {
    PageRig rig;
    // The null in the middle is counted in the 3 passed below but skipped, so the request ends up
    // with two patterns and "*.srm" is not lost behind the gap.
    static const char *const patterns[] = {"*.sav", nullptr, "*.srm"};
    zel_pick_named_game_file(rig.ctx(), "Save File", patterns, 3, -1);
    PickerRequest request = rig.picker();
    EXPECT_EQ(request.title, "Select Save File");
    EXPECT_EQ(request.patterns, (std::vector<std::string>{"*.sav", "*.srm"}));
    // The answer becomes the game path even though its extension matches neither pattern: patterns
    // guide the dialog and do not filter its result.
    std::string rom = write_rom(rig, "named.nes", 3);
    ASSERT_TRUE(rig.answer_picker(rom.c_str()));
    EXPECT_STREQ(rig.ctx()->game.path, rom.c_str());
    // Only ASCII letters are lowered. The two bytes of the UTF-8 letter stay as they are, so
    // multi-byte text is not broken.
    EXPECT_EQ(zel_to_lower_string("Disc ONE \xC3\x89"), "disc one \xC3\x89");
}
