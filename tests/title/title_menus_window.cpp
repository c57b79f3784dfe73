// A test-only program: the title's menus in the launcher's real window, as
// the shared-window start shows them, with a start callback that answers
// QUARLE_TEST_START (default 1) and without the game. It prints the start
// requests, the language changes, run_window's result and the chosen values.
//
//   title_menus_window --config-dir DIR
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "launcher/console_profile.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_description.h"
#include "launcher/launcher_run.h"
#include "title/launcher_handoff.h"
#include "title/title_menus.h"

namespace {

int start(int request) {
    printf("start request=%d\n", request);
    fflush(stdout);
    const char *answer = getenv("QUARLE_TEST_START");
    return answer ? atoi(answer) : 1;
}

void language(void *, int value) {
    printf("language=%d\n", value);
}

} // namespace

int main(int argc, char **argv) {
    std::string folder = ".";
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "--config-dir") == 0) folder = argv[++i];
    const std::string config_path = folder + "/config.ini";

    LauncherDescription d{};
    console_preset_fill("nes", &d);
    d.title = "Quarle Duon 1979 Nubrix por Velmorant";
    d.credits = handoff_credits;
    d.players = 2;
    d.host_manages_input = 1;
    d.vsync_option = 1;
    d.integer_scaling = 1;
    d.title_rows = 1;
    d.start = start;
    d.language_changed = language;
    d.config_path = config_path.c_str();
    static const char *const labels[] = {"Menú", "Pantalla completa"};
    static const int32_t keys[] = {41, 68}, pads[] = {7, 0};
    d.shortcut_labels = labels;
    d.shortcut_count = 2;
    d.shortcut_default_keys = keys;
    d.shortcut_default_pads = pads;
    d.shortcuts_share_bindings = 1;

    LauncherConfig cfg{};
    cfg.window_scale = 3;
    cfg.audio_enabled = 1;
    cfg.volume = 80;
    cfg.target_fps = 60;
    cfg.vsync_mode = 1;
    cfg.frame_color = 0xB03A1E;
    cfg.game_background_color = 0x101820;
    cfg.input_source[0] = 1;
    cfg.key_bindings[0][0] = 82; // Up
    cfg.key_bindings[0][4] = 27; // X
    title_menus_register();
    char path[512] = "";
    const int code = run_window("Quarle Duon 1979 Nubrix", &cfg, &d, folder.c_str(), "", path,
                                sizeof path);
    printf("run_window=%d\n", code);
    printf("frame_mode=%d visual_filter=%d language=%d volume=%d music=%d fps=%d\n", cfg.frame_mode,
           cfg.visual_filter, cfg.language, cfg.volume, cfg.music_enabled, cfg.target_fps);
    return 0;
}
