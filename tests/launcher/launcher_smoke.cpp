// A test-only launcher program: this title's description (nes profile, two
// players, credits) with fixture pages in place of the page library, run
// through run_window in a real window. It prints what the tests check:
// run_window's result and game path, the last screen drawn, the navigation
// buttons' rectangles, whether SDL is still initialised.
//
//   launcher_smoke [--config-dir DIR] [--rom PATH] [--resume] [--keep-sdl] [--preview]
//   launcher_smoke --texture-probe FILE.tga
#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "launcher/console_profile.h"
#include "launcher/gl_texture.h"
#include "launcher/launcher_config.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_frame.h"
#include "launcher/launcher_run.h"
#include "launcher/launcher_widgets.h"
#include "launcher/platform_window.h"
#include "launcher/screen_hooks.h"
#include "tests/common/x11_leak_check.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Runs the launcher once in a real window and reports what happened as plain text lines on
// standard output. main turns the arguments into a description, a config and four page hooks, then
// hands them to run_window. While the window is up, the hooks record state in the globals below,
// and main prints those globals after run_window returns. The hooks must be registered before the
// run. With --texture-probe the program instead loads one image into a texture, counts its
// transparent pixels and exits.
int last_screen = -1;
ImVec2 settings_min, settings_max, credits_min, credits_max;
bool rects_seen = false;

// Called by game_page and video_page, so the globals describe the latest frame in which one of
// these was drawn. rects_seen is set only when both buttons are found in the same frame, and it is
// never cleared; later frames keep refreshing the rectangles.
void note_frame(launcher_context *ctx) {
    last_screen = ctx->screen;
    if (zel_nav_button_rect("Settings", &settings_min, &settings_max) &&
        zel_nav_button_rect("Credits", &credits_min, &credits_max))
        rects_seen = true;
}

void game_page(launcher_context *ctx, const ThemePalette *, bool) {
    note_frame(ctx);
    zel_section_heading("GAME");
    ImGui::TextUnformatted("Quarle Duon 1979 Nubrix");
    ImGui::TextUnformatted("demo.nes");
}

void controller_card(launcher_context *ctx, const ThemePalette *palette) {
    zel_draw_player_header(1, "Keyboard");
    zel_row_label("Input source", palette, 160);
    ImGui::TextUnformatted("Keyboard");
    (void)ctx;
}

void video_page(launcher_context *ctx, const ThemePalette *palette) {
    note_frame(ctx);
    zel_section_heading("DISPLAY");
    zel_draw_window_scale_row(ctx, palette);
}

void audio_page(launcher_context *ctx, const ThemePalette *palette, bool) {
    zel_section_heading("AUDIO");
    zel_row_label("Volume", palette, 160);
    int delta = 0;
    if (zel_draw_stepper(ctx->cfg.volume, "%", &delta)) ctx->cfg.volume += delta;
}

// The title's live picture: 8 x 8 blocks of two colours; its input hook
// counts key presses.
uint32_t picture[256 * 240];
// hook_keys counts key presses only, while hook_last takes the scancode of each event of whatever
// type, so a key release also changes it.
int hook_keys, hook_last;
// A block's colour follows the parity of its column plus its row: pixel (0,0) gives 0 and
// 0x002080F0, (8,0) gives 1 and 0x00E04020, (8,8) gives 2 and 0x002080F0 again. The pixels live in
// a global, so the returned pointer stays valid after the call.
const uint32_t *live_picture(int, int, int) {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 256; x++)
            picture[y * 256 + x] = (x / 8 + y / 8) % 2 ? 0x00E04020 : 0x002080F0;
    return picture;
}
void input_hook(int type, int scancode) {
    if (type == SDL_KEYDOWN) hook_keys++;
    hook_last = scancode;
}

// Returns 0 when the texture loaded, 1 when it did not and 2 when no window could be opened. The
// window comes first because the GL calls need a current context.
int texture_probe(const char *path) {
    PlatformWindow window;
    if (!platform_open(&window, "texture probe", 320, 240, nullptr)) return 2;
    GlTexture texture = gl_texture_load_keyed(path, 24);
    int code = 1;
    if (texture.id) {
        std::vector<uint8_t> pixels((size_t)texture.width * texture.height * 4);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        // Rows are then written without padding, as the width * height * 4 size of the buffer
        // assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int keyed = 0, opaque = 0;
        // Steps over whole RGBA pixels and looks at the alpha byte: 0 counts as keyed, any other
        // value as opaque, even a partly transparent one.
        for (size_t i = 0; i < pixels.size(); i += 4) (pixels[i + 3] == 0 ? keyed : opaque)++;
        printf("texture %dx%d keyed=%d opaque=%d\n", texture.width, texture.height, keyed, opaque);
        // Must come before platform_close, since the texture belongs to that window's GL context.
        gl_texture_delete(&texture);
        code = 0;
    } else {
        printf("texture none\n");
    }
    platform_close(&window);
    return code;
}

} // namespace

int main(int argc, char **argv) {
    keep_x_libraries_loaded();
    std::string config_dir, rom = "demo.nes";
    bool resume = false, keep_sdl = false, preview = false;
    // An option that takes a value is recognised only if another argument follows it; a trailing
    // one is ignored, like any unknown argument.
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--texture-probe" && i + 1 < argc) return texture_probe(argv[++i]);
        if (arg == "--config-dir" && i + 1 < argc)
            config_dir = argv[++i];
        else if (arg == "--rom" && i + 1 < argc)
            rom = argv[++i];
        else if (arg == "--resume")
            resume = true;
        else if (arg == "--keep-sdl")
            keep_sdl = true;
        else if (arg == "--preview")
            preview = true;
    }

    LauncherDescription desc = nes_description();
    desc.credits = "Port: test.\nMusic and art: the original authors.";
    desc.resume_mode = resume ? 1 : 0;
    if (preview) {
        desc.live_preview = live_picture;
        desc.input_hook = input_hook;
    }
    std::string config_path = config_dir.empty() ? std::string() : config_dir + "/config.ini";
    // The description keeps a bare pointer into config_path, so that string has to outlive
    // run_window. Without --config-dir the pointer is null, not an empty string.
    desc.config_path = config_path.empty() ? nullptr : config_path.c_str();

    LauncherPageHooks pages{};
    pages.game_page = game_page;
    pages.controller_card = controller_card;
    pages.video_page = video_page;
    pages.audio_page = audio_page;
    launcher_register_page_hooks(&pages);

    if (keep_sdl) zel_platform_keep_sdl(1);
    LauncherConfig config{};
    config.window_scale = 3;
    config.volume = 80;
    config.integer_scale = 1;
    // Starts empty so that the line printed below is well defined even if the run chooses no game.
    char game_path[512] = "";
    int result =
        run_window(desc.title, &config, &desc, ".", rom.c_str(), game_path, sizeof game_path);
    printf("run_window=%d path=[%s]\n", result, game_path);
    printf("screen=%d\n", last_screen);
    if (rects_seen) {
        printf("rect Settings %.0f %.0f %.0f %.0f\n", settings_min.x, settings_min.y,
               settings_max.x, settings_max.y);
        printf("rect Credits %.0f %.0f %.0f %.0f\n", credits_min.x, credits_min.y, credits_max.x,
               credits_max.y);
    }
    if (preview) printf("hook keys=%d last=%d\n", hook_keys, hook_last);
    // Read before the SDL_Quit below, which would turn the answer into 0 regardless of what
    // run_window left behind.
    printf("sdl_video=%d\n", SDL_WasInit(SDL_INIT_VIDEO) != 0 ? 1 : 0);
    fflush(stdout);
    if (keep_sdl) SDL_Quit();
    // The exit code does not carry run_window's result; a test has to read that from the printed
    // line.
    return 0;
}
