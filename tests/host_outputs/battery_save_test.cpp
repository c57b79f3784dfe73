/*
 * Saves and loads battery RAM between real files and a fake machine, whose global `fake` holds the
 * regions and counts the loads that reach it. The fixture resets it before each test and fills
 * region 0 with a known pattern. Refusals are checked by return value and by the exact text on
 * stderr, which is captured around each call. The last two tests leave the machine aside and check
 * the paths: which save names are refused as the ROM itself, and where the default save goes. They
 * change the working folder, an environment variable and the program path, and put each back.
 */
#include <gtest/gtest.h>

#include "host/battery_save.h"
#include "host/settings_folder.h"
#include "platform/atomic_file_seam.h"
#include "platform/paths.h"
#include "tests/host_outputs/fake_machine.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Region 0 is the only one given a size here. Its pattern i * 7 modulo 256 takes 256 different
// values before it repeats, so bytes moved by a small offset would show.
class BatterySave : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_machine_reset();
        fake.save_size[0] = 8192;
        for (int i = 0; i < 8192; i++) fake.save[0][i] = (uint8_t)(i * 7);
    }
    ScratchDir dir;
};

TEST_F(BatterySave, WritesTheRegionAndLoadsItBack) {
    std::string path = dir.file("game.sav");
    ASSERT_TRUE(battery_save_write(path.c_str(), 0));
    std::vector<unsigned char> bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(0, memcmp(bytes.data(), fake.save[0], 8192));

    // Clears the region first, so the pattern checked below can only have come from the file.
    memset(fake.save[0], 0, sizeof fake.save[0]);
    ASSERT_TRUE(load_battery_save(path.c_str(), 0));
    EXPECT_EQ(fake.save_puts, 1u);
    EXPECT_EQ(fake.save[0][1], 7);
    // 8191 * 7 = 57337, which is 249 modulo 256; checking the last byte shows that the whole
    // region was loaded.
    EXPECT_EQ(fake.save[0][8191], (uint8_t)(8191 * 7));
}

// A null path means that no save is wanted, and a missing file is what a first run finds. Both
// succeed without touching the machine's memory.
TEST_F(BatterySave, NoPathAndMissingFileAreNotErrors) {
    EXPECT_TRUE(load_battery_save(nullptr, 0));
    EXPECT_TRUE(battery_save_write(nullptr, 0));
    EXPECT_TRUE(load_battery_save(dir.file("first-run.sav").c_str(), 0));
    EXPECT_EQ(fake.save_puts, 0u);
}

TEST_F(BatterySave, RefusesFilesOfAnyOtherSize) {
    struct Case {
        size_t size;
        bool accepted;
    } cases[] = {{8192, true}, {8193, false}, {8191, false}, {0, false}};
    // The same file is rewritten for each size: one byte more, one byte less and empty are all
    // refused.
    for (const Case &c : cases) {
        std::string path = dir.file("sized.sav");
        write_text(path, std::string(c.size, 'x'));
        testing::internal::CaptureStderr();
        bool ok = load_battery_save(path.c_str(), 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.accepted) << c.size;
        EXPECT_EQ(err, c.accepted ? "" : "invalid save " + path + ": expected exactly 8192 bytes\n")
            << c.size;
    }
    // Only the file of the right size reached the machine; the others were turned away before the
    // region was changed.
    EXPECT_EQ(fake.save_puts, 1u);
}

TEST_F(BatterySave, RegionRefusalsAndUnreadableFilesAreErrors) {
    std::string path = dir.file("game.sav");
    write_text(path, std::string(8192, 'x'));
    // The file has the right size, so this time it is the machine that says no, and the load
    // reports it with the same message.
    fake.save_put_refuses = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_battery_save(path.c_str(), 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "invalid save " + path + ": expected exactly 8192 bytes\n");

    testing::internal::CaptureStderr();
    // The file is there and readable, but region 1 has no storage, and the message names the
    // region instead of the file.
    EXPECT_FALSE(load_battery_save(path.c_str(), 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "save region 1 has no nonvolatile storage\n");

    // The error here is ENOTDIR, not ENOENT, so it must not pass for the missing file of a first
    // run.
    std::string through_file = path + "/inner.sav"; // a file used as a folder
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_battery_save(through_file.c_str(), 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot read save " + through_file + ": Not a directory\n");
}

TEST_F(BatterySave, FailedReplaceKeepsTheOldSave) {
    std::string folder = dir.file("saves");
    ASSERT_TRUE(path_make_folder(folder.c_str(), 0755));
    std::string path = folder + "/game.sav";
    write_text(path, "previous save");
    // With the file itself writable, the last part of the test fails only for want of access to
    // the folder.
    chmod(path.c_str(), 0666);

    // One failure while the temporary is being written and one when it is complete but not yet in
    // place; the old save must survive both.
    for (AtomicFailPoint point : {ATOMIC_FAIL_WRITE, ATOMIC_FAIL_RENAME}) {
        atomic_file_fail_at(point);
        testing::internal::CaptureStderr();
        bool ok = battery_save_write(path.c_str(), 0);
        std::string err = testing::internal::GetCapturedStderr();
        // Switched off before the checks, so the failure does not carry over into the next write.
        atomic_file_fail_at(ATOMIC_FAIL_NONE);
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, "cannot write save " + path + "; previous file retained\n");
        EXPECT_EQ(read_text(path), "previous save");
    }
    bool refused = run_without_write_access(dir, folder, [&] {
        fclose(stderr); // the child's message is not wanted in the test's output
        return !battery_save_write(path.c_str(), 0);
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(read_text(path), "previous save");
    EXPECT_EQ(ScratchDir::list(folder), std::vector<std::string>{"game.sav"});
}

TEST_F(BatterySave, SavePathsNamingTheRomAreRefused) {
    ASSERT_TRUE(path_make_folder(dir.file("roms").c_str(), 0755));
    std::string rom = dir.file("roms/game.nes");
    write_text(rom, "NES\x1a");
    // The symbolic link and the hard link reach the ROM under names that share nothing with its
    // path, so comparing spellings alone would miss them.
    ASSERT_EQ(symlink(rom.c_str(), dir.file("link.nes").c_str()), 0);
    ASSERT_EQ(link(rom.c_str(), dir.file("hard.nes").c_str()), 0);
    char cwd[4096];
    // The working folder belongs to the whole process; it is remembered here and restored after
    // the loop.
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    // The refused paths reach the ROM by other spellings, by links or from the working folder. The
    // accepted ones share only its folder or only its file name, so neither alone may lead to a
    // refusal.
    struct Case {
        std::string save;
        bool refused;
    } cases[] = {
        {rom, true},
        {dir.file("roms/../roms/./game.nes"), true},
        {dir.path() + "//roms//game.nes", true},
        {"roms/game.nes", true},                      // relative to the working folder
        {dir.file("roms/missing/../game.nes"), true}, // folded, as it cannot be opened
        {dir.file("link.nes"), true},
        {dir.file("hard.nes"), true},
        {dir.file("roms/game.sav"), false},
        {dir.file("roms/new/../game.sav"), false},
        {dir.file("elsewhere/game.nes"), false},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        bool ok = battery_save_paths_check(rom.c_str(), c.save.c_str(), nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, !c.refused) << c.save;
        EXPECT_EQ(err, c.refused ? "save files must be different from the ROM image\n" : "")
            << c.save;
        // The Datach save is held to the same rule.
        testing::internal::CaptureStderr();
        // The path now goes in as the third argument with no cartridge save given, so a refusal
        // can only come from the check against the ROM.
        EXPECT_EQ(battery_save_paths_check(rom.c_str(), nullptr, c.save.c_str()), !c.refused);
        testing::internal::GetCapturedStderr();
    }
    ASSERT_EQ(chdir(cwd), 0);

    std::string a = dir.file("a.sav");
    testing::internal::CaptureStderr();
    // a.sav does not exist, so the second path cannot be opened and is folded as text:
    // "a.sav/../a.sav" becomes "a.sav", the same file as the first.
    EXPECT_FALSE(battery_save_paths_check(rom.c_str(), a.c_str(), (a + "/../a.sav").c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cartridge and Datach saves must use different files\n");
    EXPECT_TRUE(battery_save_paths_check(rom.c_str(), a.c_str(), dir.file("b.sav").c_str()));
    EXPECT_TRUE(battery_save_paths_check(rom.c_str(), "", nullptr));

    // A ROM path that names no file yet still compares by its spelling.
    std::string absent = dir.file("absent.nes");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(
        battery_save_paths_check(absent.c_str(), dir.file("./absent.nes").c_str(), nullptr));
    testing::internal::GetCapturedStderr();
}

TEST_F(BatterySave, DefaultPathIsBesideTheProgram) {
    std::string program = dir.file("bin/QuarleNativeHost");
    ASSERT_TRUE(path_make_folder(dir.file("bin").c_str(), 0755));
    settings_folder_set_program_path(program.c_str());
    char out[1024];
    // Only the last extension is replaced, so game.v1.nes keeps its "game.v1"; a name without a
    // dot is kept whole. The ROM's folder is dropped, whether it is written with slashes or
    // backslashes.
    struct Case {
        const char *rom, *extension, *expected;
    } cases[] = {
        {"/games/Quarle Duon.nes", "sav", "/saves/Quarle Duon.sav"},
        {"relative/game.v1.nes", "sav", "/saves/game.v1.sav"},
        {"C:\\roms\\disk.fds", "fdssave", "/saves/disk.fdssave"},
        {"noextension", "sav", "/saves/noextension.sav"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(default_save_path(c.rom, c.extension, out, sizeof out)) << c.rom;
        EXPECT_EQ(std::string(out), dir.file("bin") + c.expected);
    }
    struct stat st;
    // The test made only bin, so the saves folder was created by default_save_path.
    EXPECT_TRUE(stat(dir.file("bin/saves").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    // Ten bytes cannot hold the path; the call must fail, not hand back a shortened name.
    EXPECT_FALSE(default_save_path("/games/game.nes", "sav", out, 10));

    // Neither the program's folder nor the user's state folder can hold it.
    write_text(dir.file("blocked"), "a file where the program folder's saves would go");
    std::string blocked = dir.file("blocked/host");
    // The program's folder is now a regular file, so no saves folder can be made in it.
    settings_folder_set_program_path(blocked.c_str());
    const char *state = getenv("XDG_STATE_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Whether the variable was set
    // at all is still told by `state` being null or not.
    std::string saved_state = state ? state : "";
    // The fallback is pointed at the same regular file, so both places fail.
    setenv("XDG_STATE_HOME", dir.file("blocked").c_str(), 1);
    EXPECT_FALSE(default_save_path("game.nes", "sav", out, sizeof out));
    if (state)
        setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    // The program path is kept between calls, so it is cleared before the scratch folder it names
    // goes away.
    settings_folder_set_program_path(nullptr);
}

} // namespace
