/*
 * Runs the launcher's window loop on SDL and Dear ImGui until an action is chosen or the window
 * closes, and returns that action. Each pass of backend_run gathers SDL events, has
 * zel_route_events split them between the input hook and ImGui, paces ImGui's share through
 * zel_take_frame_events, and draws the job overlay, the live picture or the launcher's pages.
 * EventRouteState carries what one frame showed into the routing of the next. A running job holds
 * the loop open after an action or a close request. Textures sit in one shared set, filled before
 * the loop and deleted after it.
 */
#include "launcher/ui_backend.h"

#include <GL/gl.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "host/frame_geometry.h"
#include "launcher/asset_paths.h"
#include "launcher/automation_script.h"
#include "launcher/binding_capture.h"
#include "launcher/boot_timing.h"
#include "launcher/capture_filter.h"
#include "launcher/emoji_glyphs.h"
#include "launcher/gamepad_registry.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_fonts.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_textures.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/binding_model.h"
#include "launcher/bios_flow.h"
#include "launcher/game_file.h"
#include "launcher/mod_job.h"
#include "launcher/mod_provider.h"
#include "launcher/platform_window.h"
#include "launcher/theme.h"
#include "platform/imgui_compat.h"

namespace {

// The live picture is 256 by 240 pixels of 32 bits; the layout, the conversion and the filter
// overlay all count on it, so the pointer from live_preview must cover that many.
const int kPictureWidth = 256, kPictureHeight = 240;

bool is_mouse_event(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}
// SDL can report one press of an opened controller twice, as a joystick event and as a controller
// event, so both types count here.
bool is_pad_button_down(Uint32 type) {
    return type == SDL_JOYBUTTONDOWN || type == SDL_CONTROLLERBUTTONDOWN;
}

// A directory of that name does not count, so font_paths moves on to its next choice.
bool file_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::string asset(const char *relative) {
    char path[1024];
    resolve_asset_path(path, sizeof path, relative);
    return path;
}

GlTexture load_image(const std::string &relative) {
    return gl_texture_load(asset(relative.c_str()).c_str());
}

// A 32-bit TGA keeps its own alpha; any other takes its first pixel's
// colour (within 24) as transparent.
GlTexture load_pad_image(const std::string &relative) {
    std::string path = asset(relative.c_str());
    return tga_bits_per_pixel(path.c_str()) == 32 ? gl_texture_load(path.c_str())
                                                  : gl_texture_load_keyed(path.c_str(), 24);
}

void load_textures(launcher_context *ctx) {
    LauncherTextures &t = zel_launcher_textures();
    // Starting from an empty set leaves the images that a profile does not name empty.
    t = LauncherTextures{};
    const ConsoleProfile *profile = ctx->profile;
    t.box_art = load_image(ctx->box_art_path && *ctx->box_art_path ? ctx->box_art_path
                                                                   : "assets/img/boxart.tga");
    t.pad = load_pad_image(std::string("assets/img/") +
                           (profile && profile->pad_image ? profile->pad_image : "pad.tga"));
    for (int i = 0; i < 2; i++)
        if (profile && profile->variant_image[i] && *profile->variant_image[i])
            t.pad_variant[i] =
                load_pad_image(std::string("assets/img/") + profile->variant_image[i]);
    // A null brand_image takes the default mark, while an empty string means no brand image at
    // all.
    if (!profile || !profile->brand_image)
        t.brand = load_image("assets/img/brand_mark.tga");
    else if (*profile->brand_image)
        t.brand = load_image(std::string("assets/img/") + profile->brand_image);
    if (profile && profile->second_brand_image && *profile->second_brand_image)
        t.second_brand = load_image(std::string("assets/img/") + profile->second_brand_image);
    if (ctx->pak_slot_count > 0) {
        static const char *const carts[5] = {"cart_empty.tga", "cart_red.tga", "cart_blue.tga",
                                             "cart_yellow.tga", "cart_green.tga"};
        for (int i = 0; i < 5; i++)
            t.cartridges[i] = load_image(std::string("assets/img/") + carts[i]);
        t.empty_pak = load_image("assets/img/tpak_empty.tga");
        // The pak widgets get GL ids and sizes, not the textures themselves, so this has to follow
        // the loads above, and delete_textures has to withdraw the images again.
        LauncherImage empty{t.empty_pak.id, t.empty_pak.width, t.empty_pak.height};
        LauncherImage images[5];
        for (int i = 0; i < 5; i++)
            images[i] = {t.cartridges[i].id, t.cartridges[i].width, t.cartridges[i].height};
        zel_set_pak_images(&empty, images);
    }
    static const char *const verdicts[4] = {
        "assets/img/verdict_ok.tga", "assets/img/verdict_warn.tga", "assets/img/verdict_bad.tga",
        "assets/img/verdict_none.tga"};
    for (int i = 0; i < 4; i++) t.verdict[i] = load_image(verdicts[i]);
    t.memcard = load_image("assets/img/memcard.tga");
    if (ctx->shared_window) {
        int w, h;
        uint8_t *pixels =
            load_image_rgba(asset("assets/img/zorbo_duon_titulo.png").c_str(), &w, &h);
        if (pixels) {
            gl_texture_update(&t.title_image, pixels, w, h, false);
            free_image(pixels);
        }
    }
    if (!load_flag_sheet(asset("assets/img/flags.png").c_str()))
        fprintf(stderr, "[zel] no flag sheet at assets/img/flags.png; flags fall back to the emoji "
                        "provider\n");
}

void delete_textures() {
    LauncherTextures &t = zel_launcher_textures();
    // The set is listed by hand, including the live picture that draw_live_picture fills during
    // the loop. A texture added to load_textures needs an entry here too, or its GL object is left
    // behind.
    GlTexture *all[] = {&t.box_art,       &t.pad,           &t.pad_variant[0], &t.pad_variant[1],
                        &t.brand,         &t.second_brand,  &t.cartridges[0],  &t.cartridges[1],
                        &t.cartridges[2], &t.cartridges[3], &t.cartridges[4],  &t.empty_pak,
                        &t.verdict[0],    &t.verdict[1],    &t.verdict[2],     &t.verdict[3],
                        &t.memcard,       &t.title_image,   &t.live_picture};
    for (GlTexture *texture : all) gl_texture_delete(texture);
    // Withdraws the ids handed out by load_textures, which no longer name a texture.
    zel_set_pak_images(nullptr, nullptr);
}

struct FontPaths {
    std::string main, second, third, fourth;
};

// Tries the main font in order: the shared window's own face or Pixelify Sans, then Pixelify Sans,
// then Lato. The last choice and the three additional fonts are passed on without a test for the
// file.
FontPaths font_paths(bool shared_window) {
    FontPaths paths;
    paths.main = asset(shared_window ? "assets/fonts/Super Zorbo Duon. NES.ttf"
                                     : "assets/fonts/PixelifySans.ttf");
    if (!file_exists(paths.main.c_str())) paths.main = asset("assets/fonts/PixelifySans.ttf");
    if (!file_exists(paths.main.c_str())) paths.main = asset("assets/fonts/LatoLatin-Regular.ttf");
    paths.second = asset("assets/fonts/NotoSansJP-Subset.ttf");
    paths.third = asset("assets/fonts/NotoSansSymbols2-Regular.ttf");
    paths.fourth = asset("assets/fonts/OpenMoji-black-glyf.ttf");
    return paths;
}

// Controller state for Dear ImGui's gamepad navigation, from the pads the
// registry holds open (the SDL back end's own pad handling stays off).
void fill_nav_inputs(const launcher_context *ctx) {
    ImGuiIO &io = ImGui::GetIO();
    struct Map {
        int button;
        int input;
    };
    static const Map kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, ImGuiNavInput_Activate},
        {SDL_CONTROLLER_BUTTON_B, ImGuiNavInput_Cancel},
        {SDL_CONTROLLER_BUTTON_Y, ImGuiNavInput_Input},
        {SDL_CONTROLLER_BUTTON_X, ImGuiNavInput_Menu},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ImGuiNavInput_DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ImGuiNavInput_DpadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ImGuiNavInput_DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ImGuiNavInput_DpadDown},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ImGuiNavInput_FocusPrev},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ImGuiNavInput_FocusNext},
    };
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++) {
        SDL_GameController *pad =
            SDL_GameControllerFromInstanceID(ctx->connected_pads[i].instance_id);
        if (!pad) continue;
        // Pads add up: a button held on one pad sets its input to 1, and the same button left up
        // on another does not clear it.
        for (const Map &m : kButtons)
            if (SDL_GameControllerGetButton(pad, (SDL_GameControllerButton)m.button))
                io.NavInputs[m.input] = 1.0f;
        // Turns one stick axis into a strength for one of two opposite inputs. Travel up to 8000
        // is dead, and the rest is stretched to 0..1 so that movement starts gently: a reading of
        // 20383 gives (20383 - 8000) / 24767, about 0.5. A reading of -32768 comes out just above
        // 1 and is clamped. Over several pads the strongest push wins.
        auto stick = [&](SDL_GameControllerAxis axis, int negative, int positive) {
            float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
            const float dead = 8000.0f / 32767.0f;
            float amount = (fabsf(v) - dead) / (1.0f - dead);
            if (amount <= 0) return;
            int input = v < 0 ? negative : positive;
            if (amount > io.NavInputs[input]) io.NavInputs[input] = amount > 1 ? 1 : amount;
        };
        stick(SDL_CONTROLLER_AXIS_LEFTX, ImGuiNavInput_LStickLeft, ImGuiNavInput_LStickRight);
        stick(SDL_CONTROLLER_AXIS_LEFTY, ImGuiNavInput_LStickUp, ImGuiNavInput_LStickDown);
    }
}

// Names the video drivers for which backend_run sets the display size and mouse position itself
// when the window is scaled. Others, such as Wayland, can only take its ratio branch.
bool scaled_driver() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    static const char *const kDrivers[] = {"windows", "cocoa", "x11", "DIVE", "VMAN"};
    for (const char *d : kDrivers)
        if (strcmp(driver, d) == 0) return true;
    return false;
}

void draw_launch_overlay(launcher_context *ctx, const ThemePalette *palette, bool closing) {
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    launcher_draw_backdrop(palette, viewport->Pos, viewport->Size);
    // The pivot of 0.5 puts the window's middle, not its corner, at the viewport's centre; the
    // height of 0 below lets it fit its text.
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f,
                                   viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(420, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, zel_palette_colour(palette, THEME_BACKGROUND));
    if (ImGui::Begin("Preparing game##launch_commit", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted(launcher_translate("Preparing your game..."));
        imgui_compat::IndeterminateProgressBar(ImVec2(-1, 12));
        ImGui::TextWrapped(
            "%s", launcher_translate(
                      closing ? "Closing when preparation finishes."
                              : "Checking and preparing your selected content. Please wait."));
    }
    // End is due even when Begin returned false, and the pushed colour must be popped as well, or
    // ImGui's stacks no longer balance.
    ImGui::End();
    ImGui::PopStyleColor();
    (void)ctx;
}

void draw_live_picture(const launcher_context *ctx, const uint32_t *picture,
                       std::vector<uint8_t> *staging) {
    ImGuiViewport *viewport = ImGui::GetMainViewport();
    // The layout is worked out in framebuffer pixels and divided by scale again for the draw list,
    // which takes logical units. An 800 by 600 viewport at scale 2 gives a 1600 by 1200 target.
    // The negated test below also catches a NaN scale.
    float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    if (!(scale > 0)) scale = 1;
    int tw = (int)lroundf(viewport->Size.x * scale), th = (int)lroundf(viewport->Size.y * scale);
    const LauncherConfig &cfg = ctx->cfg;
    LivePictureLayout layout =
        zel_live_picture_layout(tw, th, cfg.frame_mode, cfg.integer_scale != 0, cfg.visual_filter);
    zel_live_picture_convert(picture, layout.prescale, staging);
    int side = layout.prescale ? 2 : 1;
    GlTexture &texture = zel_launcher_textures().live_picture;
    gl_texture_update(&texture, staging->data(), kPictureWidth * side, kPictureHeight * side,
                      layout.linear);
    // The background list lies beneath ImGui's windows and paints in the order of the calls:
    // border first, then the picture, then the filter overlay on top of it.
    ImDrawList *list = ImGui::GetBackgroundDrawList();
    const LauncherTitleHooks *title = launcher_title_hooks();
    ImVec2 origin = viewport->Pos;
    if (cfg.frame_mode != 0 && title->draw_game_border)
        title->draw_game_border(list, origin, scale, &layout.fit, cfg.frame_mode,
                                (uint32_t)cfg.frame_color);
    ImVec2 min(origin.x + layout.x / scale, origin.y + layout.y / scale);
    ImVec2 max(origin.x + (layout.x + layout.w) / scale, origin.y + (layout.y + layout.h) / scale);
    list->AddImage(imgui_compat::TextureId(texture.id), min, max);
    int filter = cfg.visual_filter;
    // The CRT strength is also the fallback for other filter numbers, but the value is used for
    // filters 1 to 3 alone; filter 4 works through the layout's smoothing.
    int intensity = filter == 1   ? cfg.grid_intensity
                    : filter == 2 ? cfg.scanline_intensity
                                  : cfg.crt_intensity;
    if (filter >= 1 && filter <= 3 && title->draw_game_filter_overlay)
        title->draw_game_filter_overlay(list, origin, scale, layout.x, layout.y, layout.w, layout.h,
                                        kPictureWidth, kPictureHeight, filter, intensity);
}

// A pad capture of the PlayStation profile for the four D-pad rows: once the
// capture no longer waits for the pad's release, a held D-pad direction of
// that row is its binding.
void take_held_dpad(launcher_context *ctx) {
    const BindingCapture &c = ctx->capture;
    if (!ctx->profile || !zel_console_is_psx(ctx->profile->id) || !c.active || !c.controller_side ||
        !c.game_action || c.wait_release || c.row < 0 || c.row > 3)
        return;
    int player = ctx->selected_player;
    if (player < 0 || player >= ZEL_MAX_PLAYERS || ctx->pad_slot[player] <= 0) return;
    // SDL numbers the D-pad buttons up, down, left, right, and rows 0 to 3 must keep that order:
    // row 2 gives the left button. The mask holds one bit per button number.
    int button = SDL_CONTROLLER_BUTTON_DPAD_UP + c.row;
    if (!(zel_gamepad_button_mask(ctx->pad_instance[player]) & (1u << button))) return;
    binds_set_pad_binding(ctx, player + 1, c.row, 1, button, 0);
    // The binding is already stored here, so cancel merely ends a single capture, while map-all
    // goes on to its next row.
    if (c.map_all)
        zel_capture_map_all_next(ctx);
    else
        zel_capture_cancel(ctx);
}

// "1" and "10" count as set; "true", an empty value and an unset variable do not.
bool env_begins_with_1(const char *name) {
    const char *value = getenv(name);
    return value && value[0] == '1';
}

// Zero means no limit, and an unset, negative, non-numeric or too large value gives it; "12abc"
// reads as 12.
int smoke_frame_limit() {
    const char *value = getenv("VXN_SMOKE_FRAMES");
    long n = value ? strtol(value, nullptr, 10) : 0;
    return n > 0 && n < 1 << 30 ? (int)n : 0;
}

// The end of the run with the window closed and no action.
void closed_without_action(launcher_context *ctx) {
    // In resume mode a closed window means play. A failed check changes the status text but not
    // the action, and the BIOS is looked at only when the provider has no check_game.
    if (ctx->resume_mode) {
        const ModProvider *p = ctx->mod_provider;
        if (p && p->check_game) {
            const char *path = zel_launch_path(ctx);
            if (!p->check_game(p->user, path ? path : "")) {
                const char *error = p->last_error ? p->last_error(p->user) : nullptr;
                snprintf(ctx->status, sizeof ctx->status, "%s",
                         error && *error ? error : "The mod operation failed.");
            }
        } else if (ctx->needs_bios && ctx->desc &&
                   (ctx->desc->bios_verify || ctx->desc->bios_verify_simple)) {
            verify_bios(ctx);
            if (!ctx->bios.verified)
                snprintf(ctx->status, sizeof ctx->status, "%s", ctx->bios.status);
        }
        ctx->action = ZEL_ACTION_PLAY;
    } else {
        ctx->action = ZEL_ACTION_QUIT;
    }
}

} // namespace

// Registers one SDL event type at the first call and returns the same number from then on;
// registering at each call would use up SDL's range and no longer match events already sent. Zero
// means that none was left, and zel_route_events then closes on SDL_QUIT alone.
uint32_t zel_launcher_close_event_type() {
    static uint32_t type = 0;
    static bool registered = false;
    if (!registered) {
        registered = true;
        Uint32 first = SDL_RegisterEvents(1);
        type = first == (Uint32)-1 ? 0 : first;
    }
    return type;
}

// Takes the events in order and drops each one, notes it for the input hook or passes it to ImGui.
// Positions and pressed flags are noted before that choice, so a press that the hook or the filter
// takes still shows in the result. Mouse events are rescaled in place, so the same list must not
// be routed twice.
void zel_route_events(EventRouteState *state, const EventRouteSetup &setup,
                      std::vector<SDL_Event> &events, EventRouteResult *result) {
    uint32_t close_type = zel_launcher_close_event_type();
    bool button_to_hook = false;
    for (SDL_Event &event : events) {
        Uint32 type = event.type;
        // Dropping mouse events this early also keeps mouse_seen false for the shared window.
        if (setup.shared_window && is_mouse_event(type)) continue;
        if (setup.ratio != 1.0f && setup.ratio > 0) {
            float r = setup.ratio;
            if (type == SDL_MOUSEMOTION) {
                // Positions are divided by the ratio and cut toward zero: x = 301 at ratio 2
                // becomes 150. The noted mouse position below must come after this step.
                event.motion.x = (Sint32)(event.motion.x / r);
                event.motion.y = (Sint32)(event.motion.y / r);
                event.motion.xrel = (Sint32)(event.motion.xrel / r);
                event.motion.yrel = (Sint32)(event.motion.yrel / r);
            } else if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
                event.button.x = (Sint32)(event.button.x / r);
                event.button.y = (Sint32)(event.button.y / r);
            }
        }
        if (type == SDL_MOUSEMOTION) {
            result->mouse_seen = true;
            result->mouse_x = (float)event.motion.x;
            result->mouse_y = (float)event.motion.y;
        } else if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            result->mouse_seen = true;
            result->mouse_x = (float)event.button.x;
            result->mouse_y = (float)event.button.y;
        }
        // A close request is reported and goes no further; backend_run decides whether it takes
        // effect at once or waits for a job.
        if (type == SDL_QUIT || (close_type && type == close_type)) {
            result->close = true;
            continue;
        }
        if (type == SDL_CONTROLLERBUTTONDOWN) {
            switch (event.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_A: result->pressed.pad_face_down = true; break;
            case SDL_CONTROLLER_BUTTON_B: result->pressed.pad_face_right = true; break;
            case SDL_CONTROLLER_BUTTON_START: result->pressed.pad_start = true; break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: result->pressed.dpad_up = true; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: result->pressed.dpad_down = true; break;
            }
        } else if (type == SDL_KEYDOWN && !event.key.repeat) {
            SDL_Scancode key = event.key.keysym.scancode;
            if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER ||
                key == SDL_SCANCODE_UP || key == SDL_SCANCODE_DOWN)
                result->enter_or_arrow_pressed = true;
        }
        // While a job runs, neither the hook nor the filter sees input.
        if (setup.job_running) {
            result->to_imgui.push_back(event);
            continue;
        }
        // A key whose press went to the hook stays with it: repeats are swallowed, and so is the
        // release, which ends the hold. Without this ImGui would get the release of a key it never
        // saw pressed.
        if ((type == SDL_KEYDOWN || type == SDL_KEYUP) && state->hook_key &&
            event.key.keysym.scancode == state->hook_key) {
            if (type == SDL_KEYUP) state->hook_key = 0;
            continue;
        }
        // Once a pad press of this batch has gone to the hook, its twin of the other event type
        // must not count as a second press or move ImGui's focus. Further pad presses in the same
        // batch are dropped with it.
        if (button_to_hook && is_pad_button_down(type)) continue;
        // picture_shown tells what the previous frame drew. Over the live picture a fresh key or
        // pad press belongs to the hook; key repeats fall through to the filter.
        if (state->picture_shown && setup.has_input_hook &&
            ((type == SDL_KEYDOWN && !event.key.repeat) || is_pad_button_down(type))) {
            int scancode = type == SDL_KEYDOWN ? (int)event.key.keysym.scancode : 0;
            // The caller reads both lists by one index, so each entry needs its scancode, which is
            // 0 for a pad press.
            result->hook_types.push_back((int)type);
            result->hook_scancodes.push_back(scancode);
            if (type == SDL_KEYDOWN) {
                state->hook_key = scancode;
                state->gamepad_navigation = false;
            } else {
                button_to_hook = true;
            }
            continue;
        }
        if (setup.filter && setup.filter(setup.ctx, &event)) continue;
        // A pad press that neither the hook nor the filter took turns pad navigation on; a key
        // taken by the hook turns it off again.
        if (is_pad_button_down(type)) state->gamepad_navigation = true;
        result->to_imgui.push_back(event);
    }
}

// Moves events from the front of the queue up to the second event for the same key, so that one
// frame sees at most one change of each key. With A down, B down, A up, the first call takes two
// events and A's release waits for the next frame. The first event is always taken, so a queue
// that is not empty gets shorter with each call. Key repeats count as events too.
void zel_take_frame_events(std::vector<SDL_Event> *queue, std::vector<SDL_Event> *frame) {
    std::vector<int> changed;
    size_t taken = 0;
    for (; taken < queue->size(); taken++) {
        const SDL_Event &e = (*queue)[taken];
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            const int code = (int)e.key.keysym.scancode;
            bool seen = false;
            for (int c : changed) seen = seen || c == code;
            if (seen) break;
            changed.push_back(code);
        }
        frame->push_back(e);
    }
    // What is left stays at the front, ahead of the events that backend_run appends in its next
    // pass.
    queue->erase(queue->begin(), queue->begin() + (std::ptrdiff_t)taken);
}

// Places the 256 by 240 picture in a target of tw by th pixels: the title's fitting hook may first
// narrow the area to the inside of a border, then the picture is scaled to fit and centred there.
LivePictureLayout zel_live_picture_layout(int tw, int th, int frame_mode, bool integer_scale,
                                          int visual_filter) {
    LivePictureLayout layout{};
    int rx = 0, ry = 0, rw = tw, rh = th;
    const LauncherTitleHooks *title = launcher_title_hooks();
    if (title->fit_game_picture && frame_mode != 0) {
        layout.fit = title->fit_game_picture(tw, th, kPictureWidth, kPictureHeight);
        rx = layout.fit.inner_x, ry = layout.fit.inner_y;
        rw = layout.fit.inner_w, rh = layout.fit.inner_h;
        int t = layout.fit.thickness;
        if (frame_mode_shaded(frame_mode) && t > 0) {
            int w = layout.fit.w, h = layout.fit.h;
            // Shaded frames get their own border width, so the inside is measured again from the
            // outer box. With m = 10, an outer box of 800 by 750 leaves 780 by 730 for the
            // picture.
            int m = frame_border_width({layout.fit.x, layout.fit.y, w, h}, t, frame_mode);
            layout.fit.thickness = m;
            layout.fit.inner_x = layout.fit.x + m;
            layout.fit.inner_y = layout.fit.y + m;
            layout.fit.inner_w = w - 2 * m;
            layout.fit.inner_h = h - 2 * m;
            rx = layout.fit.inner_x, ry = layout.fit.inner_y;
            rw = layout.fit.inner_w, rh = layout.fit.inner_h;
        }
    }
    // Compares the two shapes by cross-multiplying, in 64 bits so that large targets cannot
    // overflow. For 1000 by 800 it is 204800 against 240000, so the height limits. Whole-number
    // scaling then has factor 800 / 240 = 3 and gives 768 by 720 at (116, 40); free scaling gives
    // 853 by 800.
    bool width_limited = (long long)rh * kPictureWidth >= (long long)rw * kPictureHeight;
    int factor = width_limited ? rw / kPictureWidth : rh / kPictureHeight;
    int w, h;
    // A target too small for factor 1 falls back to free scaling, since a factor of 0 would leave
    // no picture.
    if (integer_scale && factor >= 1) {
        w = kPictureWidth * factor;
        h = kPictureHeight * factor;
    } else if (width_limited) {
        w = rw;
        h = (int)((long long)rw * kPictureHeight / kPictureWidth);
    } else {
        w = (int)((long long)rh * kPictureWidth / kPictureHeight);
        h = rh;
    }
    // The division can reach 0 in a very flat or narrow target; the picture keeps at least one
    // pixel each way.
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    layout.w = w;
    layout.h = h;
    layout.x = rx + (rw - w) / 2;
    layout.y = ry + (rh - h) / 2;
    bool exact = w % kPictureWidth == 0 && h % kPictureHeight == 0 &&
                 w / kPictureWidth == h / kPictureHeight;
    // Filter 4 smooths only a picture that is not an exact multiple: 768 by 720 stays sharp, 853
    // by 800 is filtered. Doubling the pixels first narrows the blur between them, and it is left
    // out when the picture is shrunk.
    if (visual_filter == 4 && !exact) {
        layout.linear = true;
        layout.prescale = w >= kPictureWidth && h >= kPictureHeight;
    }
    return layout;
}

// Unpacks each 32-bit value into red, green, blue and an opaque alpha, ignoring its top byte:
// 0x00112233 becomes 11 22 33 FF. With prescale each pixel is written as a 2 by 2 block, because x
// / side and y / side step every second time.
void zel_live_picture_convert(const uint32_t *picture, bool prescale, std::vector<uint8_t> *out) {
    int side = prescale ? 2 : 1;
    size_t need = (size_t)kPictureWidth * side * kPictureHeight * side * 4;
    // The buffer only grows. After a doubled picture it can be longer than a plain one needs, so
    // the upload must go by the picture's dimensions and not by the buffer's size.
    if (out->size() < need) out->resize(need);
    int width = kPictureWidth * side;
    for (int y = 0; y < kPictureHeight * side; y++) {
        const uint32_t *row = picture + (size_t)(y / side) * kPictureWidth;
        uint8_t *dst = out->data() + (size_t)y * width * 4;
        for (int x = 0; x < width; x++, dst += 4) {
            uint32_t c = row[x / side];
            dst[0] = (uint8_t)(c >> 16);
            dst[1] = (uint8_t)(c >> 8);
            dst[2] = (uint8_t)c;
            dst[3] = 255;
        }
    }
}

// Blocks until the run ends and returns ctx->action. The window must arrive with its GL context
// ready, since the ImGui back end and the textures are set up at once, and the palette must
// outlive the call's loop.
int backend_run(PlatformWindow *window, launcher_context *ctx, const ThemePalette *palette) {
    boot_timing_mark("zel:backend_run:begin");
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    if (ctx->shared_window) io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
    // Keeps ImGui from reading or writing a settings file of its own.
    io.IniFilename = nullptr;
    bool nav_always = ctx->shared_window || env_begins_with_1("VXN_NAV_ALWAYS");
    zel_set_active_palette(palette);
    ImGui_ImplSDL2_InitForOpenGL(window->window, window->gl_context);
    ImGui_ImplOpenGL3_Init("#version 330");
    boot_timing_mark("zel:imgui_gl_ready");

    load_textures(ctx);
    boot_timing_mark("zel:textures_loaded");
    FontPaths fonts = font_paths(ctx->shared_window);
    script_load();
    const LauncherScreenHooks *screen_hooks = launcher_screen_hooks();
    if (screen_hooks->moderation_load) {
        char *base = SDL_GetBasePath();
        // SDL can fail to give a base path, and the current directory stands in then. A path it
        // did give has to be released with SDL_free.
        screen_hooks->moderation_load(base ? base : ".");
        if (base) SDL_free(base);
    }
    int smoke_limit = smoke_frame_limit();

    ModJob job;
    // The job is a local of this function, so the pointer handed out here must be withdrawn before
    // returning, as happens after the loop.
    zel_set_mod_job(&job);
    GameMenuState menu_state{};
    EventRouteState route{};
    std::vector<uint8_t> staging;
    std::vector<SDL_Event> events, queued, this_frame;
    // No real scale is negative, so the first pass is sure to build the fonts.
    float font_scale = -1;
    bool fonts_marked = false, first_swap = false;
    int frames = 0;

    for (;;) {
        // An action or a closed window ends the loop only when no job is busy; until then frames
        // go on and the overlay stays up.
        if ((ctx->action != ZEL_ACTION_NONE || window->closed) && !job.busy) break;
        if (zel_mod_job_complete(ctx, &job, window->closed)) window->closed = true;
        // With a limit of 3, three frames are presented and the window is then closed. A running
        // job is asked to close instead, and zel_mod_job_complete reports when the window may
        // follow.
        if (smoke_limit && frames >= smoke_limit) {
            if (job.busy)
                job.close_requested = true;
            else
                window->closed = true;
        }
        // Tested again because a finished job or the frame limit may just have ended the run;
        // without it one more frame would be handled.
        if ((ctx->action != ZEL_ACTION_NONE || window->closed) && !job.busy) break;

        events.clear();
        SDL_Event event;
        // Waits up to 16 ms, so an idle launcher still draws about 60 times a second without
        // spinning, and input wakes it sooner. The rest of the queue is then drained into one
        // batch.
        if (SDL_WaitEventTimeout(&event, 16)) {
            events.push_back(event);
            while (SDL_PollEvent(&event)) events.push_back(event);
        }
        EventRouteSetup setup;
        setup.shared_window = ctx->shared_window;
        setup.ratio = window->ratio;
        setup.job_running = job.busy;
        setup.has_input_hook = ctx->input_hook != nullptr;
        setup.ctx = ctx;
        setup.filter = zel_filter_event;
        EventRouteResult routed;
        zel_route_events(&route, setup, events, &routed);
        for (size_t i = 0; i < routed.hook_types.size(); i++)
            ctx->input_hook(routed.hook_types[i], routed.hook_scancodes[i]);
        // Routed events join those held back earlier, so a quick press and release reach ImGui in
        // order over two frames.
        queued.insert(queued.end(), routed.to_imgui.begin(), routed.to_imgui.end());
        this_frame.clear();
        zel_take_frame_events(&queued, &this_frame);
        for (const SDL_Event &e : this_frame) ImGui_ImplSDL2_ProcessEvent(&e);
        if (routed.close) {
            if (job.busy)
                job.close_requested = true;
            else
                window->closed = true;
        }
        zel_set_frame_input(routed.pressed);

        if (ctx->shared_window) {
            bool fullscreen =
                (SDL_GetWindowFlags(window->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            bool wanted = ctx->cfg.fullscreen != 0;
            if (fullscreen != wanted) {
                // The windowed size has to be noted before the switch, while the logical size is
                // still that of the window.
                if (wanted) {
                    window->windowed_width = window->logical_width;
                    window->windowed_height = window->logical_height;
                }
                if (SDL_SetWindowFullscreen(window->window,
                                            wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
                    fprintf(stderr, "[quarle] No se pudo cambiar el modo de pantalla: %s\n",
                            SDL_GetError());
                    // Puts the setting back to the real state; otherwise the two would differ
                    // again in the next pass and the failed switch would be tried every frame.
                    ctx->cfg.fullscreen = fullscreen ? 1 : 0;
                }
            }
        }

        platform_refresh_metrics(window);
        // Fonts are rebuilt before ImGui's new frame starts, because the atlas must not change
        // between NewFrame and Render.
        if (window->scale != font_scale || emoji_rebuild_needed()) {
            font_scale = window->scale;
            build_launcher_fonts(palette, font_scale, fonts.main.c_str(), fonts.second.c_str(),
                                 fonts.third.c_str(), fonts.fourth.c_str(), ctx->shared_window);
            if (!fonts_marked) {
                fonts_marked = true;
                boot_timing_mark("zel:fonts_built");
            }
        }

        // While a job is busy the pad list and the assignments stay as they were. The held D-pad
        // is read last, as it goes by the pad just assigned to the player.
        if (!job.busy) {
            ctx->connected_pad_count =
                enumerate_gamepads(ctx->connected_pads, ZEL_GAMEPAD_SLOTS, ctx->cap_gyro != 0);
            assign_gamepads_by_name(ctx, ctx->connected_pads, ctx->connected_pad_count);
            take_held_dpad(ctx);
        }

        ImGui_ImplOpenGL3_NewFrame();
        // With this flag cleared, the SDL back end does not read the pads itself. The flag is set
        // again further down, after the back end's turn, when fill_nav_inputs supplies the state.
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
        ImGui_ImplSDL2_NewFrame();
        Uint32 flags = SDL_GetWindowFlags(window->window);
        // The back end has just written its own display size and mouse position, so these
        // corrections must follow it and come before ImGui::NewFrame, which reads them.
        if (window->scale != 1.0f && scaled_driver()) {
            io.DisplaySize = (flags & SDL_WINDOW_MINIMIZED) ? ImVec2(0, 0)
                                                            : ImVec2((float)window->logical_width,
                                                                     (float)window->logical_height);
            io.DisplayFramebufferScale = ImVec2(window->scale, window->scale);
            // Without a window manager the window may hold the mouse but not
            // the keyboard focus: either will do.
            if (SDL_GetKeyboardFocus() == window->window || SDL_GetMouseFocus() == window->window) {
                int gx, gy, wx, wy;
                SDL_GetGlobalMouseState(&gx, &gy);
                SDL_GetWindowPosition(window->window, &wx, &wy);
                // The desktop position is made relative to the window and then logical: pointer at
                // 400, window at 100 and scale 1.5 give 200.
                io.MousePos = ImVec2((gx - wx) / window->scale, (gy - wy) / window->scale);
            }
        } else if (window->ratio != 1.0f && window->ratio > 0 && ImGui::IsMousePosValid()) {
            io.MousePos = ImVec2(io.MousePos.x / window->ratio, io.MousePos.y / window->ratio);
        }
        // Pushed mouse events (the automation) place the mouse when the
        // system reported no position for it.
        if (routed.mouse_seen && !ctx->shared_window && !ImGui::IsMousePosValid())
            io.MousePos = ImVec2(routed.mouse_x, routed.mouse_y);
        bool popup = ImGui::GetCurrentContext()->OpenPopupStack.Size > 0;
        bool text_field = io.WantTextInput;
        bool capture = ctx->capture.active || ctx->capture.camera || ctx->capture.hotkey;
        // Pad navigation pauses during a job, a binding capture, an open popup or text entry, so a
        // button pressed to be bound does not also move the focus.
        if (route.gamepad_navigation && !job.busy && !capture && !popup && !text_field) {
            io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
            io.BackendFlags |= ImGuiBackendFlags_HasGamepad;
            fill_nav_inputs(ctx);
        }
        ImGui::NewFrame();
        if (nav_always) imgui_compat::KeepNavCursorVisible();

        bool picture_shown = false;
        if (job.busy) {
            draw_launch_overlay(ctx, palette, job.close_requested);
        } else {
            const uint32_t *picture = nullptr;
            // The preview is asked for a picture in each frame without a job, and null brings up
            // the launcher's pages. It may sound only on the home screen's first options page, and
            // not in a frame with a menu key or button press.
            if (ctx->live_preview) {
                const FrameInput &pressed = routed.pressed;
                bool audible = ctx->screen == ZEL_SCREEN_HOME && menu_state.options_page == 0 &&
                               !routed.enter_or_arrow_pressed && !pressed.pad_face_down &&
                               !pressed.dpad_up && !pressed.dpad_down;
                picture = ctx->live_preview(ctx->cfg.audio_enabled, ctx->cfg.volume, audible);
            }
            if (picture) {
                draw_live_picture(ctx, picture, &staging);
                picture_shown = true;
            } else {
                launcher_draw_frame(ctx, palette, (float)window->logical_width,
                                    (float)window->logical_height, &menu_state);
            }
        }
        // Kept for the next pass, where zel_route_events uses it to decide who gets a press.
        route.picture_shown = picture_shown;

        ImGui::Render();
        // Automatic preparation waits for a quiet moment: no job, action or close pending, no
        // widget held and no popup open.
        if (!job.busy && ctx->action == ZEL_ACTION_NONE && !window->closed &&
            !ImGui::IsAnyItemActive() && ImGui::GetCurrentContext()->OpenPopupStack.Size == 0)
            zel_mod_job_auto_prepare(ctx, &job);
        zel_mod_job_spawn(&job);
        glViewport(0, 0, window->drawable_width, window->drawable_height);
        if (ctx->shared_window) {
            glClearColor(0, 0, 0, 1);
        } else {
            const float *c = palette->colour[THEME_BACKGROUND];
            glClearColor(c[0], c[1], c[2], 1);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (job.busy) {
            // During a job the script may only ask for a close, which is deferred like one from
            // the window.
            if (script_step_busy(window)) job.close_requested = true;
        } else {
            script_step_frame(window, ctx);
        }
        platform_present(window);
        if (!first_swap) {
            first_swap = true;
            boot_timing_mark("zel:first_swap");
        }
        frames++;
    }

    boot_timing_mark("zel:action_requested");
    close_all_gamepads();
    boot_timing_mark("zel:input_closed");
    // Textures go while the GL context is still in use, and both ImGui back ends are shut down
    // before the ImGui context that they belong to.
    delete_textures();
    zel_set_mod_job(nullptr);
    zel_set_active_palette(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    boot_timing_mark("zel:backend_closed");

    // Reached with no action when the window was closed; this settles on play or quit, so it must
    // come before the save below.
    if (ctx->action == ZEL_ACTION_NONE) closed_without_action(ctx);
    // Pad assignments are saved when a game is about to start or restart, not on quitting.
    if (ctx->action == ZEL_ACTION_PLAY || ctx->action == ZEL_ACTION_RESTART)
        binds_save_pad_assignments(ctx);
    return ctx->action;
}
