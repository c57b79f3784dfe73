// Battery saves as a headless run uses them: loaded before power-on,
// written at the end, refused when the file has the wrong size, and the
// previous file kept when the new one cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "tests/host/host_test_support.h"

namespace {

// Each test gets a fresh fixture, so its folder, ROM copy and save files are its own. The
// cartridge header decides which tests apply: one needs a cartridge without a battery, the others
// need one with it.
class RunSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::vector<unsigned char> rom = read_file(supported_rom());
        // A skip in SetUp also keeps the test body from running, so the bodies can rely on the
        // header and the ROM copy.
        if (rom.empty()) GTEST_SKIP() << "no supported ROM at " << supported_rom();
        ASSERT_TRUE(cart_image_header(rom.data(), (uint32_t)rom.size(), &header));
        rom_copy = dir.file("game.nes");
        write_bytes(rom_copy, rom);
        // A run as another user has to pass through this folder to reach the ROM copy and the
        // save; 0755 lets it in but gives it no right to create files.
        chmod(dir.path().c_str(), 0755);
    }
    // Runs 30 frames with the given save path; `more` goes after the fixed options, and
    // `as_nobody` is handed on to run_host for the test that needs a user without write access.
    HostRun run(const std::string &save, const std::vector<std::string> &more = {},
                bool as_nobody = false) {
        std::vector<std::string> args = {interp_module(), rom_copy, "--headless", "--frames", "30",
                                         "--save-file",   save};
        args.insert(args.end(), more.begin(), more.end());
        return run_host(dir, args, as_nobody);
    }
    ScratchDir dir;
    CartHeader header;
    std::string rom_copy;
};

TEST_F(RunSaves, ACartridgeWithoutBatteryHasNoSaveFile) {
    if (header.prg_nvram_size != 0) GTEST_SKIP() << "the supported cartridge keeps a save";
    HostRun r = run(dir.file("game.sav"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("save region 0 has no nonvolatile storage\n"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(dir.file("game.sav")));
}

TEST_F(RunSaves, TheBatteryRamIsKeptAcrossRuns) {
    if (header.prg_nvram_size == 0) GTEST_SKIP() << "the supported cartridge has no battery";
    const std::string save = dir.file("game.sav");
    HostRun first = run(save);
    ASSERT_EQ(first.code, 0) << first.err;
    const std::vector<unsigned char> written = read_file(save);
    EXPECT_EQ(written.size(), header.prg_nvram_size);

    // The next run starts from the file: a byte marked by hand at the end
    // of the battery RAM (where the game keeps nothing) comes back out.
    std::vector<unsigned char> marked = written;
    // XOR with a nonzero value always changes the byte, for example 0x00 to 0x5A. A second run
    // that ignored the file would therefore not end with the marked value.
    marked.back() ^= 0x5A;
    write_bytes(save, marked);
    HostRun second = run(save);
    ASSERT_EQ(second.code, 0) << second.err;
    const std::vector<unsigned char> rewritten = read_file(save);
    ASSERT_EQ(rewritten.size(), written.size());
    EXPECT_EQ(rewritten.back(), marked.back());

    // The save path is still given, so it is --no-save alone that keeps the file from appearing.
    HostRun unsaved = run(dir.file("unused.sav"), {"--no-save"});
    EXPECT_EQ(unsaved.code, 0) << unsaved.err;
    EXPECT_FALSE(file_exists(dir.file("unused.sav")));
}

TEST_F(RunSaves, AWrongSizedSaveIsRefusedAndKept) {
    if (header.prg_nvram_size == 0) GTEST_SKIP() << "the supported cartridge has no battery";
    const std::string save = dir.file("game.sav");
    // One byte too many is enough to be refused: the size must match exactly, and a longer file is
    // not cut to fit.
    const std::vector<unsigned char> longer(header.prg_nvram_size + 1, 0x42);
    write_bytes(save, longer);
    HostRun r = run(save);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(line_starting(r.err, "invalid save"), "invalid save " + save + ": expected exactly " +
                                                        std::to_string(header.prg_nvram_size) +
                                                        " bytes");
    EXPECT_EQ(read_file(save), longer);
    EXPECT_EQ(line_starting(r.out, "mode="), ""); // nothing ran
}

TEST_F(RunSaves, AFailedWriteKeepsThePreviousSave) {
    if (header.prg_nvram_size == 0) GTEST_SKIP() << "the supported cartridge has no battery";
    // The save gets a folder of its own so that the listing at the end shows only the save and
    // whatever a failed write left beside it.
    const std::string folder = dir.file("saves"), save = folder + "/game.sav";
    mkdir(folder.c_str(), 0755);
    std::vector<unsigned char> old(header.prg_nvram_size);
    // The pattern runs 5, 18, 31 and wraps at 256, so a cleared, constant or shifted file would
    // not compare equal to it.
    for (size_t i = 0; i < old.size(); i++) old[i] = (unsigned char)(i * 13 + 5);
    write_bytes(save, old);
    // Other users may read the save, so the run loads it and plays through; the failure comes only
    // at the write at the end.
    chmod(save.c_str(), 0644);
    // The run cannot create the new file beside the old one.
    HostRun r = run(save, {}, /*as_nobody=*/true);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(line_starting(r.err, "cannot write save"),
              "cannot write save " + save + "; previous file retained");
    EXPECT_NE(line_starting(r.out, "mode="), ""); // the run itself went through
    EXPECT_EQ(read_file(save), old);
    // A count of one means the failed write left no temporary file in the folder.
    EXPECT_EQ(ScratchDir::list(folder).size(), 1u);
}

TEST_F(RunSaves, ASaveThroughALinkUpdatesItsTargetAndKeepsItsBits) {
    if (header.prg_nvram_size == 0) GTEST_SKIP() << "the supported cartridge has no battery";
    const std::string folder = dir.file("real");
    mkdir(folder.c_str(), 0755);
    // The link lies in the scratch folder and the file in a subfolder, so a replacement made next
    // to the link instead of the target would show.
    const std::string target = folder + "/game.sav", link = dir.file("game.sav");
    std::vector<unsigned char> old(header.prg_nvram_size, 0);
    old.back() = 0xA5; // where the game keeps nothing: the run writes it back
    write_bytes(target, old);
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so bits that
    // were not carried over would be noticed.
    chmod(target.c_str(), 0640);
    ASSERT_EQ(symlink("real/game.sav", link.c_str()), 0);
    HostRun r = run(link);
    ASSERT_EQ(r.code, 0) << r.err;
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. A rename onto the link's own
    // path would have turned it into a regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask drops the file type, which st_mode holds together with the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::vector<unsigned char> written = read_file(target);
    ASSERT_EQ(written.size(), old.size());
    EXPECT_EQ(written.back(), 0xA5);
    EXPECT_NE(written, old); // the game wrote its own bytes
    EXPECT_EQ(ScratchDir::list(folder), std::vector<std::string>{"game.sav"});
}

TEST_F(RunSaves, AReadOnlySaveIsReadButNeverReplaced) {
    if (header.prg_nvram_size == 0) GTEST_SKIP() << "the supported cartridge has no battery";
    const std::string save = dir.file("game.sav");
    const std::vector<unsigned char> old(header.prg_nvram_size, 0);
    write_bytes(save, old);
    // The folder stays writable for its owner, so a rename over this file would succeed as far as
    // the system is concerned. The refusal has to come from the file's own mode.
    chmod(save.c_str(), 0444);
    HostRun r = run(save);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(line_starting(r.err, "cannot write save"),
              "cannot write save " + save + "; previous file retained");
    EXPECT_EQ(read_file(save), old);
    struct stat st;
    ASSERT_EQ(stat(save.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

} // namespace
