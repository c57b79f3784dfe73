// The settings folder: beside the program while it may be written there,
// else the user's state folder; the files that follow config.ini.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "host/battery_save.h"
#include "host/settings_folder.h"
#include "tests/host_outputs/test_files.h"

namespace {

// Sets the program path and XDG_STATE_HOME to places in a scratch folder, then compares the paths
// that followers() gathers with those expected. The program path and the environment belong to the
// whole process, so TearDown puts both back before another test runs. Each test sets the path and
// the variable before it asks for a path.
class SettingsFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *state = getenv("XDG_STATE_HOME");
        // An unset variable and an empty one are kept apart, so that TearDown can unset the one
        // and restore the other as "".
        had_state = state != nullptr;
        if (state) saved_state = state;
    }
    void TearDown() override {
        settings_folder_set_program_path(nullptr);
        if (had_state)
            setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }
    bool had_state = false;
    std::string saved_state;
    ScratchDir scratch;
};

// The paths the settings folder gives, one per line.
std::string followers() {
    char keybinds[1024], saves[1024], save[1024];
    std::string out = std::string(settings_path()) + "\n";
    out += settings_file_path("keybinds.ini", keybinds, sizeof keybinds) ? keybinds : "(none)";
    out += "\n";
    out += saves_folder(saves, sizeof saves) ? saves : "(none)";
    out += "\n";
    out += default_save_path("/roms/Quarle.nes", "sav", save, sizeof save) ? save : "(none)";
    return out + "\n";
}

TEST_F(SettingsFolder, BesideTheProgramWhileItIsWritable) {
    const std::string kit = scratch.file("kit");
    ASSERT_EQ(mkdir(kit.c_str(), 0755), 0);
    settings_folder_set_program_path((kit + "/QuarleNativeHost").c_str());
    setenv("XDG_STATE_HOME", scratch.file("state").c_str(), 1);
    EXPECT_EQ(followers(), kit + "/config.ini\n" + kit + "/keybinds.ini\n" + kit + "/saves\n" +
                               kit + "/saves/Quarle.sav\n");
    struct stat st;
    EXPECT_TRUE(stat((kit + "/saves").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    // The test never makes this folder, so finding it would mean the fallback was created although
    // the program's own folder could be written.
    EXPECT_FALSE(file_exists(scratch.file("state")));

    // A program path that cannot be read gives the working folder.
    settings_folder_set_program_path("QuarleNativeHost");
    EXPECT_STREQ(settings_path(), "./config.ini");
}

TEST_F(SettingsFolder, TheUserStateFolderWhenTheProgramsIsNotWritable) {
    const std::string kit = scratch.file("kit"), state = scratch.file("state");
    ASSERT_EQ(mkdir(kit.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(state.c_str(), 0777), 0);
    // The umask may take bits away from mkdir's mode; chmod does not heed it, so the folder stays
    // open to a process without special rights.
    chmod(state.c_str(), 0777);
    std::string seen;
    EXPECT_TRUE(run_without_write_access(scratch, kit, [&] {
        settings_folder_set_program_path((kit + "/QuarleNativeHost").c_str());
        // "deeper" does not exist yet, so the lookup has to create each missing level of the path.
        setenv("XDG_STATE_HOME", (state + "/deeper").c_str(), 1);
        const std::string folder = state + "/deeper/Velmorant";
        const std::string expected = folder + "/config.ini\n" + folder + "/keybinds.ini\n" +
                                     folder + "/saves\n" + folder + "/saves/Quarle.sav\n";
        const std::string got = followers();
        struct stat st;
        const bool private_folder =
            stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
        if (got != expected || !private_folder) fprintf(stderr, "got:\n%s", got.c_str());
        return got == expected && private_folder;
    }));
    // Trying whether the folder can be written must leave nothing behind in it.
    EXPECT_EQ(ScratchDir::list(kit).size(), 0u);
}

} // namespace
