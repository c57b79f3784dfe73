// Real files in a temporary folder for the launcher's file tests: the test
// runs inside the folder (so the current-folder path files land there) and
// the program's folder is a folder of it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/temp_folder.h"
#include "file_text.h"
#include "host/settings_folder.h"
#include "launcher/game_file.h"
#include "launcher/launcher_context.h"
#include "launcher/rom_checksums.h"
#include "launcher/zel_text.h"
#include "model_fixture.h"

// Gives each test a temporary folder as its current folder, with the program's folder and the
// state folder set inside it, and puts the old environment back afterwards. The byte helpers pass
// through the text helpers, so a file that cannot be opened comes back as the bytes of
// "<missing>", not as an empty vector. Contexts are initialised with the address of the fixture's
// one description, which expect_image points at a digest that the fixture also holds.
typedef std::vector<uint8_t> Bytes;

inline void put_bytes(const std::filesystem::path &path, const Bytes &bytes) {
    put_file(path, std::string(bytes.begin(), bytes.end()));
}

inline Bytes file_bytes(const std::filesystem::path &path) {
    std::string text = file_text(path);
    return Bytes(text.begin(), text.end());
}

// A ROM image: an iNES header and `body` bytes that count up from `seed`.
inline Bytes ines_image(size_t body, uint8_t seed = 1) {
    // The 16-byte header claims 2 PRG units of 16 KiB and 1 CHR unit of 8 KiB, whatever `body` is.
    Bytes image = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The cast wraps at 256: from seed 1 the bytes run 1, 14, 27, and i = 20 gives 261, stored as
    // 5.
    for (size_t i = 0; i < body; i++) image.push_back((uint8_t)(seed + i * 13));
    return image;
}

inline std::array<uint8_t, 32> sha256_of(const uint8_t *data, size_t size) {
    std::array<uint8_t, 32> digest;
    sha256_compute(data, size, digest.data());
    return digest;
}

inline std::string hex_of(const uint8_t *bytes, size_t size) {
    // One character more than the digits leaves room for a terminator, which pop_back drops: 32
    // bytes use 65 characters and return 64.
    std::string hex(2 * size + 1, 0);
    zel_hex_lower(bytes, size, hex.data());
    hex.pop_back();
    return hex;
}

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(temp.path());
        std::filesystem::create_directory(program_dir());
        settings_folder_set_program_path((program_dir() / "QuarleNativeHost").c_str());
        const char *state = getenv("XDG_STATE_HOME");
        // Copied before setenv below, which may invalidate the pointer from getenv. `had_state`
        // tells a variable that was unset from one that was set but empty.
        if (state) old_state = state;
        had_state = state != nullptr;
        setenv("XDG_STATE_HOME", (temp.path() / "state").c_str(), 1);
        desc = nes_description();
    }
    void TearDown() override {
        settings_folder_set_program_path(nullptr);
        if (had_state)
            setenv("XDG_STATE_HOME", old_state.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        // This runs before `temp` is destroyed, so the process is no longer inside the folder by
        // then.
        std::filesystem::current_path(old_cwd);
    }
    std::filesystem::path program_dir() const { return temp.path() / "kit"; }
    std::string file(const std::string &name) const { return (temp.path() / name).string(); }
    std::string write(const std::string &name, const Bytes &bytes) const {
        put_bytes(temp.path() / name, bytes);
        return file(name);
    }
    // The description expects the SHA-256 of `image` after its header.
    void expect_image(const Bytes &image) {
        // The image must hold at least the 16 header bytes, or the size subtraction wraps round.
        expected = sha256_of(image.data() + 16, image.size() - 16);
        // The description only points at `expected`, so a second call replaces the digest instead
        // of adding one.
        desc.expected_sha256 = (const uint8_t(*)[32])expected.data();
        desc.expected_sha256_count = 1;
    }
    std::unique_ptr<launcher_context> context(const char *rom = nullptr,
                                              const LauncherConfig *config = nullptr) {
        auto ctx = std::make_unique<launcher_context>();
        launcher_context_init(ctx.get(), config, &desc, rom);
        return ctx;
    }

    TempFolder temp{"quarle-files"};
    LauncherDescription desc{};
    std::array<uint8_t, 32> expected{};

  private:
    std::filesystem::path old_cwd;
    std::string old_state;
    bool had_state = false;
};
