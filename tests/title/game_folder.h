// A game's folders for the host's preparation tests: a program folder (by
// default "Bin") inside a fresh root, holding copies (never links) of the
// fake preparation tool as QuarlePrepare and of a stand-in as
// QuarleNativeHost, and a kit identity; the host's program path pointed at
// it, so that the preparation flow in this process takes it for its own.
// SDL runs on the offscreen video driver without a display, so that no
// message box can appear.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/settings_folder.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"

namespace fs = std::filesystem;

// The kit identity the tests use; its first 16 digits name the cache files.
inline const char *test_kit_id() {
    return "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
}

class GameFolder {
  public:
    explicit GameFolder(const std::string &program_folder_name = "Bin", bool with_host = false)
        : root(scratch.path()), program(root + "/" + program_folder_name),
          data(root + "/Datos") {
        chmod(root.c_str(), 0755);
        fs::create_directories(program);
        std::error_code ignored;
        fs::copy_file(FAKE_PREPARE_PROGRAM, program + "/QuarlePrepare", ignored);
        fs::copy_file(with_host ? QUARLE_HOST_PROGRAM : FAKE_PREPARE_PROGRAM,
                      program + "/QuarleNativeHost", ignored);
        write_kit_id(std::string(test_kit_id()) + "\n");
        set_mode("complete");
        settings_folder_set_program_path((program + "/QuarleNativeHost").c_str());
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    }
    ~GameFolder() { settings_folder_set_program_path(nullptr); }
    GameFolder(const GameFolder &) = delete;
    GameFolder &operator=(const GameFolder &) = delete;

    void write_kit_id(const std::string &text) const { write_text(program + "/kit-id.txt", text); }
    void set_mode(const std::string &mode) const { write_text(program + "/fake-mode.txt", mode); }
    std::string cache() const { return data + "/Cache"; }
    std::string pointer() const { return cache() + "/current-0123456789abcdef.txt"; }
    std::string rom_copy() const { return data + "/ROM/Zorbo Duon..nes"; }
    std::string import_rom() const { return root + "/rom/game.nes"; }
    // Copies `rom` (the supported one by default) to where PLAY prepares from.
    void put_rom_copy(const std::string &rom = QUARLE_SUPPORTED_ROM_PATH) const {
        fs::create_directories(data + "/ROM");
        fs::copy_file(rom, rom_copy(), fs::copy_options::overwrite_existing);
    }
    void put_import_rom(const std::string &rom = QUARLE_SUPPORTED_ROM_PATH) const {
        fs::create_directories(root + "/rom");
        fs::copy_file(rom, import_rom(), fs::copy_options::overwrite_existing);
    }
    // How many times the fake tool ran.
    int tool_calls() const {
        int calls = 0;
        for (const std::string &line : lines_of(read_text(program + "/fake-calls.txt")))
            calls += line == "--kit";
        return calls;
    }
    // The preparation folders under Cache.
    std::vector<std::string> preparations() const {
        std::vector<std::string> out;
        for (const std::string &name : ScratchDir::list(cache()))
            if (name.rfind("0123456789abcdef-", 0) == 0) out.push_back(name);
        return out;
    }
    // The hanging fake's pid and its grandchild's, once it wrote them.
    bool pids(pid_t *tool, pid_t *grandchild) const {
        const std::string text = read_text(program + "/fake-pids.txt");
        return sscanf(text.c_str(), "%d %d", tool, grandchild) == 2;
    }

    ScratchDir scratch;
    std::string root, program, data;
};

// SDL's video libraries kept loaded for the leak checker of sanitizer
// builds (tests/common/x11_leak_check.h; defined beside the window tests).
void keep_sdl_libraries(void);

// SDL on the offscreen driver, no display for message boxes.
inline void offscreen_sdl() {
    keep_sdl_libraries();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

// Nothing of the process group `group` is left: kill(-group, 0) finds none.
inline bool group_gone(pid_t group) {
    return kill(-group, 0) != 0 && errno == ESRCH;
}

inline bool process_gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}
