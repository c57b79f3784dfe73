// A test-only launcher program with the real page library: this title's
// description (or another console's preset) run through run_window in a
// real window, for the tests under Xvfb and for looking at the pages.
//
//   launcher_pages_demo [--profile ID] [--rom PATH] [--fds] [--screen N] [--home DIR]
//                       [--mods] [--setup] [--netplay lobbies|room]
//
// --profile names a console preset ("nes", this title's, by default; "psx",
// "gba", ...), --fds describes a disk image instead of a cartridge, --screen
// starts on that LauncherScreen, --home is the folder that stands for the
// program's own (assets, remembered paths, the settings and the window size
// file), so that a run writes nothing beside the program. --mods hands the
// launcher the tests' recording mod provider with its sample (groups,
// badges, warnings, files, options, a load error); --setup opens the
// first-run set-up wizard on the first frame; --fds also names the
// "FDS BIOS" the disk system needs (its row on the settings screen).
// --netplay hands the launcher the tests' recording netplay provider with a
// scene: the lobby list of an online server, or a room the player hosts
// (the frame moves to the room by itself). With
// VXN_PRINT_ITEMS=1 every frame whose controls changed prints them, one
// line each: kind, "label", the rectangle in window coordinates (what
// VXN_SCRIPT's click: takes) and whether it is enabled. Prints
// run_window's result at the end.
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "console/build_identity.h"
#include "host/settings_folder.h"
#include "launcher/asset_paths.h"
#include "launcher/console_profile.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_run.h"
#include "launcher/launcher_settings.h"
#include "launcher/screen_hooks.h"
#include "launcher/ui_probe.h"
#include "launcher_pages/launcher_pages.h"
#include "tests/common/x11_leak_check.h"
#include "tests/launcher_pages/fake_mod_provider.h"
#include "tests/launcher_pages/fake_netplay_provider.h"
#include "tests/launcher/model_fixture.h"

namespace {

int start_screen = -1;
bool online_lobbies = false;
void (*real_game_page)(launcher_context *, const ThemePalette *, bool);

// The real game page, which also moves the run to the asked screen once.
void game_page(launcher_context *ctx, const ThemePalette *palette, bool borderless) {
    if (online_lobbies) {
        ctx->netplay.lobby_mode = 2; // the online server's list
        online_lobbies = false;
    }
    if (start_screen >= 0) {
        zel_set_screen(ctx, start_screen);
        start_screen = -1;
    }
    real_game_page(ctx, palette, borderless);
}

bool open_setup = false;
void (*real_setup_wizard)(launcher_context *, const ThemePalette *);

// The real wizard slot, which opens the wizard once when asked.
void setup_wizard(launcher_context *ctx, const ThemePalette *palette) {
    if (open_setup) {
        ctx->setup.wizard_open = 1;
        open_setup = false;
    }
    real_setup_wizard(ctx, palette);
}

std::vector<std::string> frame_items, printed_items;
int item_frame = -1;

void flush_items() {
    if (frame_items.empty() || frame_items == printed_items) return;
    printf("items frame %d\n", item_frame);
    for (const std::string &line : frame_items) printf("  %s\n", line.c_str());
    fflush(stdout);
    printed_items = frame_items;
}

void print_probe(const UiProbeItem &item, void *) {
    int frame = ImGui::GetFrameCount();
    if (frame != item_frame) {
        flush_items();
        frame_items.clear();
        item_frame = frame;
    }
    char line[512];
    snprintf(line, sizeof line, "%s \"%s\" %.0f %.0f %.0f %.0f %s", item.kind, item.label, item.min.x,
             item.min.y, item.max.x, item.max.y, item.enabled ? "enabled" : "disabled");
    frame_items.push_back(line);
}

// The expected digest of the build's cartridge, from its hex text.
uint8_t expected[1][32];
bool digest_from_hex(const char *hex) {
    if (!hex || strlen(hex) != 64) return false;
    for (int i = 0; i < 32; i++) {
        unsigned byte;
        if (sscanf(hex + 2 * i, "%2x", &byte) != 1) return false;
        expected[0][i] = (uint8_t)byte;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    keep_x_libraries_loaded();
    std::string profile = "nes", rom, home;
    bool fds = false, mods = false;
    std::string netplay;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        bool value = i + 1 < argc;
        if (arg == "--profile" && value)
            profile = argv[++i];
        else if (arg == "--rom" && value)
            rom = argv[++i];
        else if (arg == "--screen" && value)
            start_screen = atoi(argv[++i]);
        else if (arg == "--home" && value)
            home = argv[++i];
        else if (arg == "--netplay" && value)
            netplay = argv[++i];
        else if (arg == "--fds")
            fds = true;
        else if (arg == "--mods")
            mods = true;
        else if (arg == "--setup")
            open_setup = true;
        else {
            fprintf(stderr, "launcher_pages_demo: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    std::string config_path;
    if (!home.empty()) {
        zel_set_asset_root(home.c_str());
        settings_folder_set_program_path((home + "/launcher_pages_demo").c_str());
        config_path = home + "/config.ini";
    }

    LauncherDescription desc{};
    if (profile == "nes") {
        desc = nes_description();
        desc.title_rows = 1;
    } else if (!console_preset_fill(profile.c_str(), &desc)) {
        fprintf(stderr, "launcher_pages_demo: unknown profile %s\n", profile.c_str());
        return 2;
    }
    if (profile == "gba") desc.solar_page = 1; // this host has the light sensor
    if (profile == "psx") {
        // This host reads memory cards: any card shows its first three
        // blocks in use.
        desc.memcard_callback_present = 1;
        desc.memcard_probe = [](const char *, MemcardProbe *out) {
            *out = MemcardProbe{};
            out->formatted = 1;
            out->block_used[0] = out->block_used[1] = out->block_used[2] = 1;
            return true;
        };
    }
    desc.title = build_identity.product_title;
    desc.credits = "Launcher pages demo.";
    if (digest_from_hex(build_identity.rom_stripped_sha256)) {
        desc.expected_sha256 = expected;
        desc.expected_sha256_count = 1;
    }
    static const char *const disk_patterns[] = {"*.fds", "*.qd"};
    if (fds) {
        desc.console_name = "FAMICOM DISK SYSTEM";
        desc.media_noun = "Disk";
        desc.content_patterns = disk_patterns;
        desc.content_pattern_count = 2;
        desc.content_description = "Famicom Disk System image (.fds, .qd)";
        static const char *const bios_patterns[] = {"*.rom", "*.bin"};
        desc.needs_bios = 1;
        desc.bios_noun = "FDS BIOS";
        desc.bios_patterns = bios_patterns;
        desc.bios_pattern_count = 2;
        desc.bios_description = "FDS BIOS (disksys.rom)";
    }
    static FakeModProvider fake_mods;
    static ModProvider mod_provider;
    if (mods) {
        fake_mods.fill_sample();
        mod_provider = fake_mods.table();
        desc.mod_provider = &mod_provider;
    }
    desc.config_path = config_path.empty() ? nullptr : config_path.c_str();
    static FakeNetplay fake;
    if (!netplay.empty()) {
        if (!fake_netplay_scene(&fake, netplay.c_str())) {
            fprintf(stderr, "launcher_pages_demo: unknown netplay scene %s\n", netplay.c_str());
            return 2;
        }
        desc.netplay = 1;
        desc.netplay_provider = &fake.table;
        online_lobbies = true;
    }

    launcher_pages_register();
    LauncherPageHooks pages = *launcher_page_hooks();
    real_game_page = pages.game_page;
    pages.game_page = game_page;
    launcher_register_page_hooks(&pages);
    LauncherScreenHooks screens = *launcher_screen_hooks();
    real_setup_wizard = screens.setup_wizard;
    screens.setup_wizard = setup_wizard;
    launcher_register_screen_hooks(&screens);
    const char *print = getenv("VXN_PRINT_ITEMS");
    if (print && strcmp(print, "1") == 0) ui_probe_install(print_probe, nullptr);

    // The host's default keys (Up, Down, Left, Right, A, B, Start, Select),
    // which this title's hand-off copies in from config.ini.
    static LauncherConfig defaults{};
    const int32_t keys[8] = {82, 81, 80, 79, 29, 27, 40, 49};
    for (int row = 0; row < 8; row++) defaults.key_bindings[0][row] = keys[row];
    defaults.input_source[0] = 1;
    if (profile == "nes") desc.defaults = &defaults;

    LauncherConfig config = defaults;
    config.window_scale = 3;
    config.volume = 80;
    config.sample_rate = 48000;
    config.audio_enabled = 1;
    config.music_enabled = 1;
    config.music_volume = 70;
    char game_path[512] = "";
    int result = run_window(desc.title, &config, &desc, ".", rom.empty() ? nullptr : rom.c_str(),
                            game_path, sizeof game_path);
    flush_items();
    printf("run_window=%d path=[%s]\n", result, game_path);
    fflush(stdout);
    return 0;
}
