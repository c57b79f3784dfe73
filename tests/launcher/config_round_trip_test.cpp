// config.ini written by both of its writers in turn: the host's settings
// writer keeps the launcher's binding sections verbatim, and the launcher's
// key writer touches nothing of the host's.
#include <SDL.h>
#include <gtest/gtest.h>
#include <string.h>

#include "binding_fixture.h"
#include "host/settings.h"
#include "host/settings_file.h"
#include "launcher/ini_key_writer.h"

namespace {

using ConfigRoundTrip = BindingFolder;

TEST_F(ConfigRoundTrip, BothWritersKeepEachOthersSections) {
    std::string config = path("config.ini");
    HostSettings host;
    settings_defaults(&host);
    host.window_scale = 3;
    snprintf(host.player_name, sizeof host.player_name, "Ana");
    ASSERT_TRUE(settings_write(&host, config.c_str(), nullptr));

    // The launcher: a hotkey, a [GamepadMap] list and a pad profile.
    auto nes = context("nes", nullptr, 2, true);
    binds_set_hotkey(nes.get(), 0, SDLK_F5, KMOD_LCTRL);
    binds_set_hotkey(nes.get(), 14, 0, 0);
    auto snes = context("snes", nullptr);
    binds_set_pad_binding(snes.get(), 1, 4, 1, 9, 0);
    on_pad(snes.get(), 0, "0300f00d", "Sofa pad");
    snes->cfg.deadzone[0] = 30;
    binds_snes_profile_save(snes.get(), 1);
    binds_snes_pad_rename(snes.get(), 1, "Living room");
    std::string launcher_wrote = file_text(config);

    // The host reads its settings back, changes one and writes again.
    HostSettings read;
    settings_defaults(&read);
    ASSERT_TRUE(settings_read(&read, config.c_str(), nullptr, nullptr));
    EXPECT_EQ(read.window_scale, 3);
    EXPECT_STREQ(read.player_name, "Ana");
    read.window_scale = 5;
    ASSERT_TRUE(settings_write(&read, config.c_str(), nullptr));
    std::string host_wrote = file_text(config);
    for (const char *kept :
         {"[KeyMap]\nFullscreen = Ctrl+F5\nRewind = None\n",
          "[GamepadMap]\nControls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, Lb, A, Y, "
          "X, "
          "Lb, Rb\n",
          "[Controller.0300f00d]\nControls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, "
          "Lb, "
          "A, Y, X, Lb, Rb\nDeadzone = 30\nName = Living room\nNameCustom = 1\n"}) {
        EXPECT_NE(launcher_wrote.find(kept), std::string::npos) << kept;
        EXPECT_NE(host_wrote.find(kept), std::string::npos) << kept << "\n" << host_wrote;
    }

    // The launcher reads its sections back as it wrote them.
    binds_load(nes.get(), config.c_str(), nullptr);
    EXPECT_STREQ(nes->hotkey_label[0], "Ctrl+F5");
    EXPECT_STREQ(nes->hotkey_label[14], "(unbound)");
    binds_load(snes.get(), config.c_str(), nullptr);
    EXPECT_STREQ(snes->pad_label[0][4], "L1");
    char name[64];
    EXPECT_TRUE(ini_controller_key(config.c_str(), "0300f00d", "Name", name, sizeof name));
    EXPECT_STREQ(name, "Living room");

    // A launcher edit after the host's write changes its one line only.
    binds_set_hotkey(nes.get(), 0, SDLK_F11, 0);
    std::string expected = host_wrote;
    expected.replace(expected.find("Fullscreen = Ctrl+F5"), strlen("Fullscreen = Ctrl+F5"),
                     "Fullscreen = F11");
    EXPECT_EQ(file_text(config), expected);
    HostSettings again;
    settings_defaults(&again);
    ASSERT_TRUE(settings_read(&again, config.c_str(), nullptr, nullptr));
    EXPECT_EQ(memcmp(&again, &read, sizeof again), 0);
}

} // namespace
