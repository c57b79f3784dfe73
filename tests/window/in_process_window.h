// Window runs in this process: the host's whole run (main_run) on the
// supported cartridge, started in a scratch folder that is also the
// settings folder (config.ini, keybinds.ini, saves), so that the test can
// read the machine afterwards. Fixtures set the SDL drivers they want
// before calling SetUp.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/main_run.h"
#include "host/settings_folder.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

inline bool demo_is_supported() {
    return std::string(QUARLE_SUPPORTED_ROM_PATH) == QUARLE_DEMO_ROM;
}

class InProcessWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game window alone: the launcher is the title's tests' own.
        setenv("VELMORANT_NO_LAUNCHER", "1", 1);
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        settings_folder_set_program_path(dir.file("QuarleNativeHost").c_str());
    }
    void TearDown() override {
        settings_folder_set_program_path(nullptr);
        if (cwd[0] && chdir(cwd) != 0) ADD_FAILURE() << "cannot return to " << cwd;
    }
    // main_run with the supported ROM and `args`.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), QUARLE_SUPPORTED_ROM_PATH);
        return with_command_line(args, [](int argc, char **argv) { return main_run(argc, argv); });
    }
    char cwd[1024] = "";
    ScratchDir dir;
};
