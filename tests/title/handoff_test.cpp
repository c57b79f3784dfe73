// The hand-off between the host and the launcher with the launcher's window
// replaced at its call: the settings conversions both ways, what the
// description tells the launcher, the results of each launcher answer in
// both kinds of start, the language callback's save, and the BIOS verdict.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>

#include "console/build_identity.h"
#include "console/crc32.h"
#include "console/fds_bios.h"
#include "host/host_main.h"
#include "host/settings.h"
#include "host/settings_file.h"
#include "host/settings_folder.h"
#include "title/title_layer.h"
#include "host/window_launch.h"
#include "host/window_options.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_description.h"
#include "tests/host/output_text.h"
#include "tests/host_outputs/test_files.h"
#include "title/handoff_settings.h"
#include "title/launcher_handoff.h"
#include "title/launcher_preview.h"

namespace {

// Gives the host shortcut behind each launcher row: row 0 is the menu, row 1 is fullscreen. Both
// conversions take it with its length of 2, so they must get the same order or a key changed in
// one row would land on the other shortcut.
const int shortcut_map[2] = {SHORTCUT_MENU, SHORTCUT_FULLSCREEN};

// What the replaced launcher saw, and what it does.
struct FakeLauncher {
    // May stay empty, in which case fake_run answers ZEL_EXIT_QUIT. It gets the hand-off's own
    // config, not the copy below, so what it changes there reaches the host's settings.
    std::function<int(LauncherConfig *, const LauncherDescription *)> answer;
    std::string title, base, rom;
    // Copied before `answer` runs, so it shows what the launcher was given and not what it gave
    // back.
    LauncherConfig config;
    // A shallow copy: its pointers still lead to what the hand-off set up. The tests follow them
    // after launcher_handoff has returned, so the texts, digest, defaults and BIOS sources behind
    // them have to outlive the call.
    LauncherDescription desc;
    int calls = 0;
} fake;

// Takes the place of the launcher's window: it records its arguments first and then lets `answer`
// decide. Title, base and ROM path go into std::string, which needs non-null pointers, so a start
// with no ROM has to arrive here as an empty string.
int fake_run(const char *title, LauncherConfig *config, const LauncherDescription *desc,
             const char *base, const char *rom, char *out, size_t size) {
    fake.calls++;
    fake.title = title;
    fake.base = base;
    fake.rom = rom;
    fake.config = *config;
    fake.desc = *desc;
    EXPECT_EQ(size, 1024u);
    // A launcher that answers PLAY without choosing a file may leave the buffer untouched. Text
    // left over in it would then pass for a chosen path.
    EXPECT_EQ(out[0], 0) << "the launch path starts empty";
    const int code = fake.answer ? fake.answer(config, desc) : ZEL_EXIT_QUIT;
    return code;
}

class Handoff : public ::testing::Test {
  protected:
    // The fake is a global, so it is replaced as a whole; otherwise the answer and the call count
    // of the test before would still be there.
    void SetUp() override {
        fake = FakeLauncher();
        launcher_handoff_set_run(fake_run);
        settings_defaults(&settings);
        config_path = dir.file("config.ini");
    }
    // Undoes what is held outside the fixture. A test that leaves the flag for a start without
    // arguments set would turn the next test's start into a shared one.
    void TearDown() override {
        launcher_handoff_set_run(nullptr);
        host_set_launched_without_args(false);
        host_set_title_rom_path(nullptr);
    }
    // Returns 0 to start the game, 1 after a quit and 2 for the other outcomes. `rom` goes both
    // ways: the caller's path enters through it, and a PLAY may replace the pointer.
    int handoff(const char **rom, bool disk = false, const char **bios = nullptr) {
        return launcher_handoff(&settings, config_path.c_str(), nullptr, rom, disk, bios, nullptr);
    }
    // GoogleTest builds a new fixture for each test, so no test reads a config.ini written by
    // another.
    ScratchDir dir;
    HostSettings settings;
    std::string config_path;
};

TEST(HandoffSettings, DefaultsGoThereAndBackUnchanged) {
    HostSettings host, back;
    settings_defaults(&host);
    LauncherConfig config = {};
    settings_to_launcher_config(&host, &config, shortcut_map, 2);
    settings_defaults(&back);
    // Input and window scale are spoiled on purpose. Were `back` left at the defaults, a
    // conversion that wrote nothing would pass as well.
    memset(&back.input, 0, sizeof back.input);
    back.window_scale = 7;
    launcher_config_to_settings(&config, &back, shortcut_map, 2);
    // The shortcuts the launcher does not show stay the host's.
    for (int s = 0; s < SHORTCUTS; s++)
        if (s != SHORTCUT_MENU && s != SHORTCUT_FULLSCREEN) back.input.shortcuts[s] = host.input.shortcuts[s];
    // Compares raw bytes, including padding and whatever follows the end of a text. The conversion
    // back must therefore leave those bytes as settings_defaults set them.
    EXPECT_EQ(memcmp(&host, &back, sizeof host), 0);
}

TEST(HandoffSettings, RowsShortcutsAndTexts) {
    HostSettings host;
    settings_defaults(&host);
    // Host buttons A, B, Select, Start, Up, Down, Left, Right of both players.
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < 8; b++) host.input.buttons[p][b] = {100 * p + 10 + b, 1000 * p + 20 + b};
    host.input.shortcuts[SHORTCUT_MENU] = {41, 7};
    host.input.shortcuts[SHORTCUT_FULLSCREEN] = {68, 1001};
    snprintf(host.player_name, sizeof host.player_name, "%s", std::string(63, 'n').c_str());
    snprintf(host.input.device[1], sizeof host.input.device[1], "0300abcd");
    snprintf(host.fds_bios, sizeof host.fds_bios, "/bios/disksys.rom");
    host.vsync = 0;
    host.zapper_mouse = 0;
    LauncherConfig config = {};
    settings_to_launcher_config(&host, &config, shortcut_map, 2);
    // Rows: Up, Down, Left, Right, A, B, Start, Select.
    const int host_button_of_row[8] = {4, 5, 6, 7, 0, 1, 3, 2};
    for (int p = 0; p < 2; p++)
        for (int row = 0; row < 8; row++) {
            EXPECT_EQ(config.key_bindings[p][row], 100 * p + 10 + host_button_of_row[row]) << row;
            EXPECT_EQ(config.pad_bindings[p][row], 1000 * p + 20 + host_button_of_row[row]) << row;
        }
    EXPECT_EQ(config.shortcut_keys[0], 41);
    EXPECT_EQ(config.shortcut_pads[0], 7);
    EXPECT_EQ(config.shortcut_keys[1], 68);
    EXPECT_EQ(config.shortcut_pads[1], 1001);
    EXPECT_EQ(std::string(config.player_name), std::string(63, 'n'));
    EXPECT_STREQ(config.device_id[1], "0300abcd");
    EXPECT_STREQ(config.bios_path, "/bios/disksys.rom");
    // The launcher's numbers differ from the host's 0 and 1: VSync off is 2, and a Zapper override
    // that is off is -1, since 0 there means unset.
    EXPECT_EQ(config.vsync_mode, 2);
    EXPECT_EQ(config.zapper_mouse, -1);
    EXPECT_EQ(config.zapper_crosshair, 1);

    // Back: a captured row lands on its host button.
    config.key_bindings[0][0] = 82; // Up
    config.pad_bindings[1][7] = 5;  // player 2's Select
    config.shortcut_keys[1] = 69;
    // Starts as a copy of `host`, because the conversion updates settings in place and leaves
    // alone what the launcher has no row for.
    HostSettings back = host;
    launcher_config_to_settings(&config, &back, shortcut_map, 2);
    EXPECT_EQ(back.input.buttons[0][4].key, 82);
    EXPECT_EQ(back.input.buttons[1][2].pad, 5);
    EXPECT_EQ(back.input.shortcuts[SHORTCUT_FULLSCREEN].key, 69);
    // The screenshot shortcut is not in shortcut_map, so it has to come through with the host's
    // binding.
    EXPECT_EQ(back.input.shortcuts[SHORTCUT_SCREENSHOT].key, host.input.shortcuts[SHORTCUT_SCREENSHOT].key);
}

// Each case starts from a valid config, spoils some fields as a launcher might, and looks at what
// reaches the host. A bad value has one of three fates depending on its field: it is clamped to
// the nearest limit, replaced by a fixed value, or dropped in favour of what the host had before.
TEST(HandoffSettings, ValuesComingBackAreChecked) {
    const struct {
        const char *name;
        std::function<void(LauncherConfig *)> launcher;
        // Gets the settings after the conversion and those before it; the second is needed where a
        // refused value must leave the host's own in place.
        std::function<bool(const HostSettings &, const HostSettings &before)> host;
    } cases[] = {
        {"TargetFPS 90 comes back as 60", [](LauncherConfig *c) { c->target_fps = 90; },
         [](const HostSettings &s, const HostSettings &) { return s.target_fps == 60; }},
        {"TargetFPS 180 stays", [](LauncherConfig *c) { c->target_fps = 180; },
         [](const HostSettings &s, const HostSettings &) { return s.target_fps == 180; }},
        {"FrameColor above 0xFFFFFF is the host's",
         [](LauncherConfig *c) { c->frame_color = 0x1000000; },
         [](const HostSettings &s, const HostSettings &b) { return s.frame_color == b.frame_color; }},
        {"a negative background colour is the host's",
         [](LauncherConfig *c) { c->game_background_color = -1; },
         [](const HostSettings &s, const HostSettings &b) {
             return s.game_background_color == b.game_background_color;
         }},
        {"FrameColor 0xFFFFFF is taken", [](LauncherConfig *c) { c->frame_color = 0xFFFFFF; },
         [](const HostSettings &s, const HostSettings &) { return s.frame_color == 0xFFFFFFu; }},
        {"modes out of range are the host's",
         [](LauncherConfig *c) {
             // These fields are not clamped: a grid intensity of 101 leaves the host's value
             // instead of becoming 100. Window scale, fullscreen and the volumes below go to their
             // nearest limit.
             c->frame_mode = 5;
             c->display_aspect = 4;
             c->visual_filter = -1;
             c->grid_intensity = 101;
             c->shadow_intensity = -1;
         },
         [](const HostSettings &s, const HostSettings &b) {
             return s.frame_mode == b.frame_mode && s.display_aspect == b.display_aspect &&
                    s.visual_filter == b.visual_filter && s.grid_intensity == b.grid_intensity &&
                    s.shadow_intensity == b.shadow_intensity;
         }},
        {"window scale 0 gives 1, 9 gives 8",
         [](LauncherConfig *c) { c->window_scale = 0; },
         [](const HostSettings &s, const HostSettings &) { return s.window_scale == 1; }},
        {"window scale 9 gives 8", [](LauncherConfig *c) { c->window_scale = 9; },
         [](const HostSettings &s, const HostSettings &) { return s.window_scale == 8; }},
        {"fullscreen clamped", [](LauncherConfig *c) { c->fullscreen = 5; },
         [](const HostSettings &s, const HostSettings &) { return s.fullscreen == 2; }},
        {"VSync adaptive is on, off is off",
         [](LauncherConfig *c) { c->vsync_mode = 3; },
         [](const HostSettings &s, const HostSettings &) { return s.vsync == 1; }},
        {"VSync off", [](LauncherConfig *c) { c->vsync_mode = 2; },
         [](const HostSettings &s, const HostSettings &) { return s.vsync == 0; }},
        {"volumes clamped",
         [](LauncherConfig *c) {
             c->volume = 150;
             c->music_volume = -5;
         },
         [](const HostSettings &s, const HostSettings &) {
             return s.volume == 100 && s.music_volume == 0;
         }},
        {"flags become 0 or 1",
         [](LauncherConfig *c) {
             // Any value other than 0 counts as on, negative ones included, and is stored as
             // exactly 1.
             c->integer_scale = 7;
             c->show_fps = -1;
             c->outlines = 2;
             c->skip_launcher = 3;
         },
         [](const HostSettings &s, const HostSettings &) {
             return s.integer_scale == 1 && s.show_fps == 1 && s.game_outlines == 1 &&
                    s.skip_launcher == 1;
         }},
        {"input sources and dead zones clamped",
         [](LauncherConfig *c) {
             // Sources are held to 0..2 and dead zones to at most 100, so 3 becomes 2, -1 becomes
             // 0 and 120 becomes 100.
             c->input_source[0] = 3;
             c->input_source[1] = -1;
             c->deadzone[0] = 120;
         },
         [](const HostSettings &s, const HostSettings &) {
             return s.input.source[0] == 2 && s.input.source[1] == 0 && s.input.deadzone[0] == 100;
         }},
        {"an unset Zapper override is on",
         [](LauncherConfig *c) {
             // Three states come down to two: 0 is unset and reads as on, and only the negative
             // value switches off. Treating 0 as off would disable the Zapper mouse for a player
             // who never touched the row.
             c->zapper_mouse = 0;
             c->zapper_crosshair = -1;
         },
         [](const HostSettings &s, const HostSettings &) {
             return s.zapper_mouse == 1 && s.zapper_crosshair == 0;
         }},
        {"a player name without its end is cut",
         [](LauncherConfig *c) { memset(c->player_name, 'x', sizeof c->player_name); },
         [](const HostSettings &s, const HostSettings &) {
             // The launcher's buffer is full of 'x' with no terminator, so the conversion must
             // stop at its size and end the copy itself. 63 characters and the terminator are what
             // remains.
             return strlen(s.player_name) == 63;
         }},
    };
    for (const auto &c : cases) {
        HostSettings before;
        settings_defaults(&before);
        // Two marked colours, so that keeping the host's value can be told from falling back to
        // some fixed colour.
        before.frame_color = 0x123456;
        before.game_background_color = 0x654321;
        LauncherConfig config = {};
        settings_to_launcher_config(&before, &config, shortcut_map, 2);
        c.launcher(&config);
        // The conversion needs the earlier settings in its target, since a refused value is
        // refused by leaving the field as it stands.
        HostSettings after = before;
        launcher_config_to_settings(&config, &after, shortcut_map, 2);
        EXPECT_TRUE(c.host(after, before)) << c.name;
    }
}

TEST_F(Handoff, TheDescriptionOfThisGame) {
    settings.target_fps = 120;
    const char *rom = "/games/quarle.nes";
    fake.answer = [](LauncherConfig *, const LauncherDescription *) { return ZEL_EXIT_QUIT; };
    EXPECT_EQ(handoff(&rom), 1);
    ASSERT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.title, build_identity.product_title);
    EXPECT_EQ(fake.base, ".");
    EXPECT_EQ(fake.rom, "/games/quarle.nes");
    EXPECT_EQ(fake.config.target_fps, 120);
    const LauncherDescription &d = fake.desc;
    EXPECT_EQ(std::string(d.title), std::string(build_identity.product_title) + " por Velmorant");
    EXPECT_STREQ(d.console_name, "NINTENDO ENTERTAINMENT SYSTEM");
    EXPECT_STREQ(d.console_id, "nes");
    EXPECT_STREQ(d.media_noun, "ROM");
    EXPECT_EQ(d.subtitle, nullptr);
    EXPECT_EQ(d.players, 2);
    EXPECT_EQ(d.integer_scaling, 1);
    EXPECT_EQ(d.hd_textures, 0);
    EXPECT_EQ(d.vsync_option, 1);
    EXPECT_EQ(d.host_music, 1);
    EXPECT_NE(std::string(d.credits).find("Velmorant"), std::string::npos);
    EXPECT_STREQ(d.config_path, config_path.c_str());
    // The launcher's file for the ROM path lies in the same folder as config.ini, so another
    // --config folder moves both.
    EXPECT_EQ(std::string(d.paths_file), dir.file("rom.cfg"));
    EXPECT_STREQ(d.box_art_path, "assets/img/quarle_duon_1979.png");
    EXPECT_EQ(d.mod_provider, nullptr);
    EXPECT_EQ(d.language_changed, &title_language_changed);
    // The callback's user pointer is the caller's own settings object, so a language change during
    // the launcher's run acts on the settings in use and not on a copy.
    EXPECT_EQ(d.language_user, &settings);
    // The launcher identifies the game by what follows the header.
    ASSERT_EQ(d.expected_sha256_count, 1);
    char hex[65];
    // Each round writes two digits and a terminator, and the next round overwrites that
    // terminator. The last one lands in hex[64], which is why the buffer has 65 bytes for 32
    // digest bytes.
    for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", (*d.expected_sha256)[i]);
    EXPECT_STREQ(hex, build_identity.rom_stripped_sha256);
    // Two host shortcuts, with their defaults.
    HostSettings defaults;
    settings_defaults(&defaults);
    ASSERT_EQ(d.shortcut_count, 2);
    EXPECT_STREQ(d.shortcut_labels[0], "Menú");
    EXPECT_STREQ(d.shortcut_labels[1], "Pantalla completa");
    EXPECT_EQ(d.shortcut_default_keys[0], defaults.input.shortcuts[SHORTCUT_MENU].key);
    EXPECT_EQ(d.shortcut_default_pads[1], defaults.input.shortcuts[SHORTCUT_FULLSCREEN].pad);
    EXPECT_EQ(d.shortcuts_share_bindings, 1);
    ASSERT_NE(d.defaults, nullptr);
    EXPECT_EQ(d.defaults->target_fps, defaults.target_fps);
    // Not the start without arguments: no title front end.
    EXPECT_EQ(d.start, nullptr);
    EXPECT_EQ(d.live_preview, nullptr);
    EXPECT_EQ(d.shared_window_slot, nullptr);
    // The BIOS check and the file patterns belong to disk images; DiskImagesAndTheBios sees them
    // filled once `disk` is true.
    EXPECT_EQ(d.bios_verify, nullptr);
    EXPECT_EQ(d.content_pattern_count, 0);
}

TEST_F(Handoff, DiskImagesAndTheBios) {
    const char *rom = "/games/side.fds";
    const char *bios_option = "/bios/disksys.rom";
    EXPECT_EQ(handoff(&rom, true, &bios_option), 1);
    const LauncherDescription &d = fake.desc;
    EXPECT_STREQ(d.console_name, "FAMICOM DISK SYSTEM");
    EXPECT_STREQ(d.media_noun, "Disk");
    ASSERT_EQ(d.content_pattern_count, 2);
    EXPECT_STREQ(d.content_patterns[0], "*.fds");
    EXPECT_STREQ(d.content_patterns[1], "*.qd");
    EXPECT_STREQ(d.content_description, "Famicom Disk System image (.fds, .qd)");
    EXPECT_STREQ(d.bios_noun, "FDS BIOS");
    EXPECT_EQ(d.bios_pattern_count, 3);
    EXPECT_STREQ(d.bios_description, "Famicom Disk System BIOS");
    EXPECT_EQ(d.bios_verify, &fds_bios_verdict);
    EXPECT_EQ(d.needs_bios, 1);
    EXPECT_EQ(d.remember_bios, 1);
    ASSERT_NE(d.bios_verify_user, nullptr);
    // The description carries the sources as a plain void pointer, and fds_bios_verdict gets that
    // pointer back. The object behind it must therefore be an FdsBiosSources that is still alive
    // while the launcher runs.
    const FdsBiosSources *sources = (const FdsBiosSources *)d.bios_verify_user;
    EXPECT_STREQ(sources->cli_path, "/bios/disksys.rom");
    EXPECT_EQ(sources->config_path, nullptr) << "the launcher's own row";
}

// The launcher of WhatEachAnswerMeans: it chooses `chosen` and answers.
struct Answering {
    // Static, so that `run` needs no object and can be handed over as a plain function. Each table
    // row sets both members before its hand-off.
    static std::string chosen;
    static int answer;
    static int run(const char *, LauncherConfig *, const LauncherDescription *, const char *,
                   const char *, char *out, size_t size) {
        // Writes the path whatever the answer is. That lets the quit and restart rows show that a
        // path left in the buffer is ignored unless the answer is PLAY.
        snprintf(out, size, "%s", chosen.c_str());
        return answer;
    }
};
std::string Answering::chosen;
int Answering::answer;

// In a start with arguments, PLAY takes the chosen file or, if there is none, keeps the caller's
// ROM. In a shared start the chosen path is not used: the ROM kept by host_set_title_rom_path is
// taken, and without one even PLAY ends in 2. On every result but 0 the caller's pointer stays as
// it was.
TEST_F(Handoff, WhatEachAnswerMeans) {
    const struct {
        const char *name;
        bool shared;
        const char *title_rom; // a PLAY's kept ROM (shared starts)
        int answer;
        const char *chosen; // the file chosen in the launcher
        int result;
        const char *rom_after;
    } cases[] = {
        {"quit", false, nullptr, ZEL_EXIT_QUIT, "/other.nes", 1, "/games/quarle.nes"},
        {"play with a chosen file", false, nullptr, ZEL_EXIT_PLAY, "/chosen.nes", 0, "/chosen.nes"},
        {"play without one", false, nullptr, ZEL_EXIT_PLAY, "", 0, "/games/quarle.nes"},
        {"failure", false, nullptr, ZEL_EXIT_FAILURE, "", 2, "/games/quarle.nes"},
        {"restart", false, nullptr, ZEL_EXIT_RESTART, "/chosen.nes", 2, "/games/quarle.nes"},
        {"shared play without a prepared ROM", true, nullptr, ZEL_EXIT_PLAY, "/chosen.nes", 2,
         "/games/quarle.nes"},
        {"shared play", true, "/Datos/Cache/x/game.nes", ZEL_EXIT_PLAY, "/chosen.nes", 0,
         "/Datos/Cache/x/game.nes"},
        {"shared quit", true, "/Datos/Cache/x/game.nes", ZEL_EXIT_QUIT, "", 1,
         "/games/quarle.nes"},
        {"shared restart", true, "/Datos/Cache/x/game.nes", ZEL_EXIT_RESTART, "", 2,
         "/games/quarle.nes"},
    };
    launcher_handoff_set_run(Answering::run);
    for (const auto &c : cases) {
        // Both are set for every row, also to false and null, since they would otherwise carry
        // over from the row before.
        host_set_launched_without_args(c.shared);
        host_set_title_rom_path(c.title_rom);
        Answering::chosen = c.chosen;
        Answering::answer = c.answer;
        const char *rom = "/games/quarle.nes";
        EXPECT_EQ(handoff(&rom), c.result) << c.name;
        // Reads the path after the hand-off has returned, so the text of a chosen file has to live
        // longer than the call that received it.
        EXPECT_STREQ(rom, c.rom_after) << c.name;
    }
}

TEST_F(Handoff, TheSharedStartsFrontEnd) {
    host_set_launched_without_args(true);
    host_set_title_rom_path("/Datos/Cache/x/game.nes");
    settings.fullscreen = 2;
    settings.linear_filter = 1;
    const char *rom = "";
    fake.answer = [](LauncherConfig *config, const LauncherDescription *) {
        // The launcher hands back the same values the host began with. The 1 and 0 expected at the
        // end thus show the shared start overriding both after the conversion.
        config->fullscreen = 2;
        config->linear_filter = 1;
        return ZEL_EXIT_PLAY;
    };
    EXPECT_EQ(handoff(&rom), 0);
    EXPECT_STREQ(rom, "/Datos/Cache/x/game.nes");
    const LauncherDescription &d = fake.desc;
    EXPECT_EQ(d.start, &title_start_callback);
    EXPECT_EQ(d.live_preview, &preview_frame);
    EXPECT_EQ(d.input_hook, &preview_reset);
    EXPECT_EQ(d.shared_window_slot, host_shared_window());
    EXPECT_EQ(d.netplay, 0);
    EXPECT_EQ(d.remember_bios, 1);
    // Compared with title_prepared() itself, so the test holds whether or not a prepared ROM
    // exists in this run.
    EXPECT_EQ(d.local_rom_prepared, title_prepared() ? 1 : 0);
    EXPECT_EQ(fake.rom, "") << "no ROM path yet";
    // The game takes the launcher's window as it is.
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_EQ(settings.linear_filter, 0);
}

TEST_F(Handoff, TheLanguageChangeIsSavedAtOnce) {
    window_options_reset();
    ASSERT_TRUE(parse_window_option("--config", config_path.c_str()));
    settings_folder_set_program_path(dir.file("QuarleNativeHost").c_str());
    unsetenv("VELMORANT_NO_LAUNCHER");
    struct Seen {
        // A class inside a function cannot have static data members, so the text sits in a
        // function's static variable. It outlives one test run, hence the clear() before use.
        static std::string &text() {
            static std::string saved;
            return saved;
        }
    };
    Seen::text().clear();
    fake.answer = [this](LauncherConfig *config, const LauncherDescription *desc) {
        config->language = 1;
        desc->language_changed(desc->language_user, 1);
        // Reads the file while the launcher is still running. Read after the quit, the text could
        // not tell a save made by the callback from one made when the hand-off ended.
        Seen::text() = read_text(config_path);
        return ZEL_EXIT_QUIT;
    };
    const char *rom = QUARLE_SUPPORTED_ROM_PATH;
    const char *bios = nullptr;
    uint16_t fds_options = 0;
    const char *bios_path = nullptr;
    // Goes through the host's whole settings path instead of the fixture's handoff(), so the
    // object changed is host_settings() and not the fixture's `settings`.
    EXPECT_EQ(load_settings_and_launch(&rom, &bios, &fds_options, &bios_path), 1);
    EXPECT_NE(Seen::text().find("Language = en"), std::string::npos) << Seen::text();
    EXPECT_EQ(host_settings()->language, 1);
    window_options_reset();
    settings_folder_set_program_path(nullptr);
}

// A BIOS of the test's own: 8,192 bytes whose sidecar names their CRC-32.
std::string write_bios(const ScratchDir &dir, const std::string &name, uint8_t seed) {
    std::vector<unsigned char> bytes(8192);
    // Byte i is i * 7 + seed, cut to eight bits: seed 1 gives 1, 8, 15 and so on. Another seed
    // changes every byte, so two BIOS files get contents and checksums of their own.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (unsigned char)(i * 7 + seed);
    const std::string path = dir.file(name + ".rom");
    write_bytes(path, bytes);
    char line[64];
    snprintf(line, sizeof line, "crc32 = 0x%08X\n", crc32_update(0, bytes.data(), 8192));
    // The sidecar shares the BIOS file's base name: good.rom goes with good.toml.
    write_text(dir.file(name + ".toml"), line);
    return path;
}

TEST(FdsBiosVerdict, EachSourceAndChoice) {
    ScratchDir dir;
    const std::string good = write_bios(dir, "good", 1), other = write_bios(dir, "other", 2);
    const std::string bad = dir.file("bad.rom");
    write_text(bad, "too short");
    const std::string disk = std::string(QUARLE_FDS_DISKS_DIR) + "/loadwrite.fds";
    const std::string cartridge = QUARLE_SUPPORTED_ROM_PATH;
    // The rows fix which source wins. A usable choice from the launcher is reported without the
    // suffix even when --fds-bios is given; the option steps in, with the suffix, when the choice
    // is empty or bad. An empty `message` leaves the wording open, as every text starts with it.
    const struct {
        const char *name;
        std::string cli, chosen, game;
        int ok;
        std::string message; // the start of the verdict's text
        bool this_run;       // ends with " (--fds-bios, this run)"
    } cases[] = {
        {"a cartridge needs none", "", "", cartridge, 1, "No FDS BIOS needed", false},
        {"a disk with a good choice", "", good, disk, 1, "FDS BIOS OK", false},
        {"a disk with a short file", "", bad, disk, 0, "", false},
        {"a disk without a choice", "", "", disk, 0, "No FDS BIOS selected", false},
        {"--fds-bios, a good choice", good, other, disk, 1, "FDS BIOS OK", false},
        {"--fds-bios good, a bad choice", good, bad, disk, 1, "FDS BIOS OK", true},
        {"--fds-bios and a choice both bad", bad, bad, disk, 0, "", true},
        {"--fds-bios with a cartridge", good, "", cartridge, 1, "FDS BIOS OK", true},
    };
    for (const auto &c : cases) {
        // No option is a null path, not an empty text, so an empty `cli` has to be turned into
        // null here.
        const FdsBiosSources sources = {c.cli.empty() ? nullptr : c.cli.c_str(), nullptr, nullptr, 0};
        BiosVerdict verdict;
        // Fills the record with junk first, so a field the verdict forgets to write shows up as
        // something other than 0.
        memset(&verdict, 0x5A, sizeof verdict);
        // The return value says that a verdict was given, not that it is good: it is 1 for the bad
        // files too, and `ok` carries the outcome.
        EXPECT_EQ(fds_bios_verdict((void *)&sources, c.chosen.c_str(), c.game.c_str(), &verdict), 1)
            << c.name;
        EXPECT_EQ(verdict.ok, c.ok) << c.name << ": " << verdict.message;
        EXPECT_EQ(verdict.retail, 0) << c.name;
        EXPECT_EQ(verdict.needs_build, 0) << c.name;
        const std::string text = verdict.message;
        EXPECT_TRUE(starts_with(text, c.message)) << c.name << ": " << text;
        const std::string suffix = " (--fds-bios, this run)";
        // The length is tested first because the subtraction is unsigned: for a text shorter than
        // the suffix it would wrap round, and compare() would throw.
        EXPECT_EQ(text.size() > suffix.size() && text.compare(text.size() - suffix.size(),
                                                              suffix.size(), suffix) == 0,
                  c.this_run)
            << c.name << ": " << text;
    }
    // Without sources there is no verdict, only a cleared record.
    BiosVerdict verdict;
    memset(&verdict, 0x5A, sizeof verdict);
    EXPECT_EQ(fds_bios_verdict(nullptr, good.c_str(), disk.c_str(), &verdict), 0);
    EXPECT_EQ(verdict.ok, 0);
    EXPECT_EQ(verdict.message[0], 0);
}

} // namespace
