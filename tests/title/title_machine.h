// What the title's tests share: a cartridge powered on in process (for RAM
// reached through host_peek_byte/host_poke_byte), a working folder of the
// test's own, and standard error captured around a call.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/cart.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "tests/common/temp_folder.h"
#include "tests/host_outputs/test_files.h"

// Loads an iNES image and powers the console on (interpreter only).
inline bool power_on_image(const std::string &path) {
    std::vector<unsigned char> image = read_file(path);
    if (image.empty() || !cart_load_ines(image.data(), (uint32_t)image.size())) return false;
    hw_set_region(0);
    hw_power_on(0);
    run_power_on();
    run_set_native(false);
    return true;
}

// The test runs in a new empty folder, which goes with it.
class InTempFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
        ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(saved_), 0); }
    std::string path(const std::string &name) const { return (folder_.path() / name).string(); }

  private:
    TempFolder folder_{"quarle-title"};
    char saved_[4096] = "";
};

// What `call` wrote to standard error.
template <typename Call>
std::string stderr_of(Call call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}
