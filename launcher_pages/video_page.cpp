// The settings screen's video page: the title's own rows when the host asks
// for them, else the graphics preset row and the display rows the host
// offers, in a basic layout or, with any advanced display capability, the
// advanced one; the shader preset row with its Browse, Folder and Clear.
#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "launcher/asset_paths.h"
#include "launcher/console_profile.h"
#include "launcher/file_picker.h"
#include "launcher/game_file.h"
#include "launcher/launcher_settings.h"
#include "launcher/widget_labels.h"
#include "launcher_pages/file_url.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "launcher/title_row_hooks.h"
#include "platform/imgui_compat.h"

using namespace pages;

namespace {

const char kRenderThreadTip[] =
    "Draws on a separate thread so the game keeps running while a frame renders.\nTurn off if "
    "you see stutter or glitches. Applies at next launch.";
const char kPresentThreadTip[] =
    "Shows finished frames from another thread so waiting for the display never stalls "
    "drawing.\nNeeds Render thread. Applies at next launch.";
const char kSmoothMotionTip[] =
    "Adds extra in-between frames up to your display's refresh rate, made from the "
    "camera.\nAdds up to one frame of delay. Needs Render thread. Applies at next launch.";
const char kFrameBlendTip[] =
    "Average each frame with the previous one.\nSteadies alternate-frame flicker "
    "transparency\n(thrusters, explosions) as a CRT would; costs a\nlittle motion ghosting.";
// The basic layout's checkbox uses this text; the one below adds Adaptive for the advanced
// layout's three-way choice.
const char kVsyncTip[] =
    "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately "
    "\xE2\x80\x94 lowest display latency, may tear.\n\nThe runtime still paces frames to the "
    "console's own rate either way, so Off does not run the game fast.";
const char kVsyncModeTip[] =
    "On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately "
    "\xE2\x80\x94 lowest display latency, may tear.\nAdaptive: vsync while the game keeps up, "
    "immediate when it drops below the refresh rate.\n\nThe runtime still paces frames to the "
    "console's own rate either way, so Off does not run the game fast.";
const char kResolutionTip[] =
    "Renders the game at this height, not an upscale.\nCost grows with the square of the "
    "scale.\nMatch display uses your monitor's full resolution.\nApplies when the game "
    "starts.\nNetplay: your view only; other players are unaffected.";
const char kSupersamplingTip[] =
    "Internal-resolution SSAA.\nOffline: full software/GL supersampling.\nNetplay (OpenGL): "
    "present quality via GPU FBO;\nCPU VRAM authority stays at 1x for snaps/digests.";
const char kDynamicResolutionTip[] =
    "Steps down when the game misses frame budgets, then returns to full resolution when "
    "there is room.";
const char kPerspectiveTip[] =
    "Interpolates textures with perspective, which stops large floors and walls from warping "
    "as the camera moves.\n\nApplied only to polygons the runtime can prove came from the 3D "
    "pipeline, so 2D art and menus are left alone.";
const char kScanlinesTip[] =
    "Darkens the gaps between display lines for a CRT look.\nApplied at the console's own "
    "scanline pitch; cleanest when the\nwindow is at least twice the console's line count "
    "tall.";
const char kRewindTip[] =
    "Rewind the last few seconds of play (F8, or Select+R3).\nOff by default: it keeps "
    "whole-machine snapshots in memory,\nwhich costs hundreds of MB and a capture every few "
    "frames.\nTurning it off frees that immediately.";
const char kRewindSizeTip[] =
    "How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nEach one is a few MB of "
    "machine state.\nTakes effect on the next launch.";
const char kRewindIntervalTip[] =
    "Frames between rewind snapshots (1 / 4 / 8 / 12 / 15).\nFMV still densifies toward 4 when "
    "this is sparser.\nTakes effect on the next launch.";
const char kPresetTip[] =
    "Sets every graphics option below for your hardware.\nChange any of them and the preset "
    "becomes Custom;\nyour choices are then kept until you pick a preset again.\nDynamic "
    "resolution still steps down if a frame runs late.";

// The numbers are the values stored in the config; the calls pass the entry count separately, so a
// new entry needs its count raised there.
const ZelOption kFullscreen[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
const ZelOption kResolutionFloor[] = {{1, "Native"}, {720, "720p"}, {1080, "1080p"}, {1440, "1440p"}};
// Listed in reading order, not by value: 2 is off, 1 on and 3 adaptive.
const ZelOption kVsyncModes[] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};

// A labelled checkbox at the row's right edge; true when it was clicked.
bool check_row(const char *label, const ThemePalette *palette, const char *id, bool value) {
    zel_row_label_at(label, palette, ImGui::GetFrameHeight());
    // The checkbox works on a copy, so a click only reports itself; the caller has to change the
    // setting, or the box shows its old state again next frame.
    bool shown = value;
    return ui::Checkbox(id, &shown);
}

// A labelled button that steps a setting, its text the current value.
bool cycle_row(const char *label, const ThemePalette *palette, const char *id, const char *value,
               float width) {
    // The width reserved at the right edge must equal the button's own, so both take the same
    // argument.
    zel_row_label_at(label, palette, width);
    char text[160];
    // The id ending keeps rows apart that show the same value, such as two that read "Off".
    snprintf(text, sizeof text, "%s##%s", tr(value), id);
    return ui::Button(text, ImVec2(width, 30));
}

void fullscreen_row(launcher_context *ctx, const ThemePalette *palette) {
    int value = zel_row_combo("Fullscreen", palette, "##fullscreen", kFullscreen, 3,
                              ctx->cfg.fullscreen, 150);
    // The combo returns the present value when nothing is picked, so the setter runs only on a
    // real change and not every frame.
    if (value != ctx->cfg.fullscreen) zel_cfg_set_fullscreen(ctx, value);
}

void screen_layout_row(launcher_context *ctx, const ThemePalette *palette) {
    if (ctx->screen_layout_count < 1) return;
    if (cycle_row("Screen layout", palette, "screen_layout", zel_ctx_screen_layout_label(ctx), 180))
        zel_ctx_cycle_screen_layout(ctx);
}

void integer_scaling_row(launcher_context *ctx, const ThemePalette *palette) {
    // The capability is tested first: && stops there, so an unsupported row is not drawn at all.
    // The order matters in the other rows written this way too.
    if (ctx->cap_integer_scaling &&
        check_row("Integer scaling", palette, "##intscale", ctx->cfg.integer_scale != 0))
        zel_cfg_toggle_integer_scale(ctx);
}

void linear_filter_row(launcher_context *ctx, const ThemePalette *palette) {
    if (check_row("Linear filtering", palette, "##filter", ctx->cfg.linear_filter != 0))
        zel_cfg_toggle_linear_filter(ctx);
}

// The scaling-filter choice when the host offers it; false (nothing drawn)
// otherwise.
bool scaling_filter_row(launcher_context *ctx, const ThemePalette *palette, float width) {
    if (!ctx->cap_scaling_filter) return false;
    if (cycle_row("Scaling filter", palette, "scaling_filter", zel_ctx_scaling_filter_label(ctx), width))
        zel_ctx_cycle_scaling_filter(ctx);
    // True means the row was drawn, whether or not it was clicked, so the caller leaves out its
    // fallback filter row.
    return true;
}

void affine_row(launcher_context *ctx, const ThemePalette *palette) {
    if (ctx->cap_affine && check_row("Affine background smoothing", palette, "##affine_filter",
                                     ctx->cfg.affine_smoothing != 0))
        zel_ctx_toggle_affine_smoothing(ctx);
}

void frame_blending_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx->cap_frame_blending) return;
    if (check_row("Frame blending", palette, "##frame_blend", ctx->cfg.frame_blending != 0))
        zel_ctx_toggle_frame_blending(ctx);
    tooltip(kFrameBlendTip);
}

// The render thread and its two followers, which stay visible but disabled
// while the render thread is off.
void thread_rows(launcher_context *ctx, const ThemePalette *palette) {
    if (!zel_render_thread_available(ctx)) return;
    LauncherConfig &cfg = ctx->cfg;
    // This comes before the permission is asked below, so a click here enables or greys the two
    // followers in the same frame.
    if (check_row("Render thread", palette, "##render_thread", cfg.render_thread != 0))
        cfg.render_thread = !cfg.render_thread;
    tooltip_always(kRenderThreadTip);
    bool allowed = zel_present_thread_allowed(ctx);
    ImGui::BeginDisabled(!allowed);
    if (check_row("Present thread", palette, "##present_thread", cfg.present_thread != 0))
        cfg.present_thread = !cfg.present_thread;
    // The tooltip_always variant is used because these rows may be disabled; the text then still
    // tells what they need.
    tooltip_always(kPresentThreadTip);
    if (check_row("Smooth motion", palette, "##frame_generation", cfg.frame_generation != 0))
        cfg.frame_generation = !cfg.frame_generation;
    tooltip_always(kSmoothMotionTip);
    ImGui::EndDisabled();
}

// The folder row of the HD pack: its path fitted from the left and Browse.
void hd_folder(launcher_context *ctx, const char *empty_text, bool name_only) {
    const char *folder = ctx->cfg.hd_pack_dir;
    ImGui::SameLine();
    // Room is kept for the 78-wide Browse button and one gap: 400 available with a gap of 8 leaves
    // 314. In a narrow window 50 is the floor.
    float width = fmaxf(50, ImGui::GetContentRegionAvail().x - 78 - ImGui::GetStyle().ItemSpacing.x);
    // The advanced layout shows only the folder's own name, and the full path on hover; the basic
    // one shows the path itself.
    const char *shown = folder[0] ? (name_only ? zel_file_name_part(folder) : folder) : tr(empty_text);
    char fitted[320];
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(zel_fit_text_left(shown, width, fitted, sizeof fitted));
    // Must follow the text directly, since the hover test is about the last item drawn.
    if (name_only && folder[0] && ImGui::IsItemHovered()) ui::SetTooltip("%s", folder);
    ImGui::SameLine();
    // The shader row has a Browse button too; the ids hdpack and shader keep the two apart.
    if (ui::Button(with_id("Browse", "hdpack").text, ImVec2(78, 30)))
        zel_pick_folder(ctx, "Select HD pack folder (contains hires.txt)", [ctx](const char *path) {
            // Null means nothing was picked, and the old folder stays. The callback keeps the ctx
            // pointer, so ctx must live until the picker is done.
            if (path) zel_cfg_set_hd_pack_folder(ctx, path);
        });
}

void hd_pack_row(launcher_context *ctx, const ThemePalette *palette, const char *label,
                 bool advanced) {
    if (!ctx->cap_hd_textures) return;
    zel_row_label(label, palette, 0);
    bool on = ctx->cfg.hd_pack_enabled != 0;
    if (ui::Checkbox("##hdpack", &on)) zel_ctx_toggle_hd_textures(ctx);
    hd_folder(ctx, advanced ? "(none selected)" : "(not set)", advanced);
}

void basic_layout(launcher_context *ctx, const ThemePalette *palette) {
    LauncherConfig &cfg = ctx->cfg;
    zel_draw_window_scale_row(ctx, palette);
    thread_rows(ctx, palette);
    fullscreen_row(ctx, palette);
    screen_layout_row(ctx, palette);
    zel_draw_aspect_ratio_row(ctx, palette);
    integer_scaling_row(ctx, palette);
    // Just one filter row shows: linear filtering stands in only when the host has no scaling
    // filters.
    if (!scaling_filter_row(ctx, palette, 180)) linear_filter_row(ctx, palette);
    affine_row(ctx, palette);
    frame_blending_row(ctx, palette);
    if (ctx->cap_run_ahead) zel_draw_run_ahead_row(ctx, palette);
    if (ctx->cap_vsync) {
        // Only mode 2 is off, so an adaptive mode of 3 also shows as checked here.
        if (check_row("VSync", palette, "##vsync", cfg.vsync_mode != 2)) zel_cfg_toggle_vsync(ctx);
        tooltip(kVsyncTip);
    }
    if (ctx->cap_shaders) zel_draw_shader_preset_row(ctx, palette, 0);
    hd_pack_row(ctx, palette, "HD texture pack", false);
}

void renderer_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!zel_renderer_choice_available(ctx)) return;
    zel_row_label_at("Renderer", palette, 150);
    ImGui::SetNextItemWidth(150);
    const char *current = zel_renderer_label(ctx);
    if (ui::BeginCombo("##renderer", tr(current))) {
        for (int i = 0; i < zel_renderer_count(ctx); i++) {
            const char *name = zel_renderer_name(ctx, i);
            // Renderers without a name are skipped but keep their index: if 1 has no name, the
            // list offers 0 and 2, and picking the last passes 2.
            if (!name || !*name) continue;
            ImGui::PushID(i);
            if (ui::Selectable(tr(name), i == ctx->cfg.renderer_index)) zel_ctx_select_renderer(ctx, i);
            ImGui::PopID();
        }
        ui::EndCombo();
    }
    // The box is 150 wide, so the hover text gives the name in full when it is cut.
    if (ImGui::IsItemHovered()) ui::SetTooltip("%s", tr(current));
    const char *note = zel_renderer_note(ctx);
    if (note && *note) wrapped(palette, THEME_MUTED, note);
}

void resolution_rows(launcher_context *ctx, const ThemePalette *palette) {
    const LauncherDescription *d = ctx->desc;
    // A list of resolutions wins over supersampling; a host that offers both gets only the list.
    if (zel_ctx_has_resolution_options(ctx)) {
        zel_row_label_at("Internal resolution", palette, 150);
        ImGui::SetNextItemWidth(150);
        int selected = zel_ctx_resolution_option_selected(ctx);
        if (ui::BeginCombo("##internal_resolution", tr(zel_ctx_resolution_option_label(ctx)))) {
            for (int i = 0; i < zel_ctx_resolution_option_count(ctx); i++) {
                ImGui::PushID(i);
                if (ui::Selectable(tr(zel_ctx_resolution_option_name(ctx, i)), i == selected))
                    zel_ctx_select_resolution_option(ctx, i);
                ImGui::PopID();
            }
            ui::EndCombo();
        }
        tooltip(kResolutionTip);
        const char *note = zel_ctx_resolution_option_note(ctx);
        if (note && *note) wrapped(palette, THEME_MUTED, note);
    } else if (d && d->supersampling_option) {
        if (cycle_row("Supersampling", palette, "supersampling", zel_ctx_supersampling_label(ctx), 150))
            zel_ctx_cycle_supersampling(ctx);
        tooltip(kSupersamplingTip);
    }
    // The row belongs to renderer 1: another choice in the config hides it, and so does a
    // renderer_override of 1.
    if (d && d->dynamic_resolution_option && ctx->cfg.renderer_index == 1 &&
        d->renderer_override != 1) {
        LauncherConfig &cfg = ctx->cfg;
        if (check_row("Dynamic resolution", palette, "##dynamic_resolution", cfg.dynamic_resolution != 0))
            cfg.dynamic_resolution = !cfg.dynamic_resolution;
        tooltip(kDynamicResolutionTip);
        if (cfg.dynamic_resolution) {
            int floor = cfg.dynamic_resolution_min;
            // A stored value not in the list becomes 1, Native: 900 turns into 1. The combo's
            // result is stored on every draw, so the config takes the new value as soon as this
            // row shows, without a click.
            if (floor != 720 && floor != 1080 && floor != 1440) floor = 1;
            cfg.dynamic_resolution_min = zel_row_combo("Lowest resolution", palette,
                                                       "##dynamic_resolution_min", kResolutionFloor,
                                                       4, floor, 150);
        }
    }
}

void advanced_layout(launcher_context *ctx, const ThemePalette *palette) {
    // The description may be missing, so each option below tests d first and falls back to the
    // plain row or to none.
    const LauncherDescription *d = ctx->desc;
    LauncherConfig &cfg = ctx->cfg;
    if (d && d->window_size_option) {
        if (cycle_row("Window size", palette, "window_size", zel_ctx_window_size_label(ctx), 150))
            zel_ctx_cycle_window_width(ctx);
    } else {
        zel_draw_window_scale_row(ctx, palette);
    }
    integer_scaling_row(ctx, palette);
    renderer_row(ctx, palette);
    resolution_rows(ctx, palette);
    fullscreen_row(ctx, palette);
    screen_layout_row(ctx, palette);
    zel_draw_aspect_ratio_row(ctx, palette);
    // Three steps lead to one filter row: the scaling filters, else the texture filters, else the
    // linear checkbox.
    if (!scaling_filter_row(ctx, palette, 150)) {
        if (d && d->texture_filter_option) {
            if (cycle_row("Texture filtering", palette, "texture_filter",
                          zel_ctx_texture_filter_label(ctx), 150))
                zel_ctx_cycle_texture_filter(ctx);
        } else {
            linear_filter_row(ctx, palette);
        }
    }
    frame_blending_row(ctx, palette);
    bool antialiasing = d && d->antialiasing_option;
    if (antialiasing &&
        cycle_row("Antialiasing", palette, "antialiasing", zel_ctx_antialiasing_label(ctx), 150))
        zel_ctx_cycle_antialiasing(ctx);
    if (ctx->cap_fmv_filter) {
        // With antialiasing offered and set to 0, video is shown unfiltered: the row is greyed and
        // reads "Nearest", while the stored FMV filter is left as it is and shows again once
        // antialiasing is on.
        bool hard = antialiasing && cfg.antialiasing == 0;
        ImGui::BeginDisabled(hard);
        if (cycle_row("FMV filtering", palette, "fmv_filter",
                      hard ? "Nearest" : zel_ctx_fmv_filter_label(ctx), 150))
            zel_ctx_cycle_fmv_filter(ctx);
        ImGui::EndDisabled();
        if (hard) tooltip_always("Antialiasing is off, so video is presented with hard pixels.");
    }
    affine_row(ctx, palette);
    if (ctx->cap_shaders) zel_draw_shader_preset_row(ctx, palette, 0);
    if (d && d->perspective_option) {
        if (check_row("Perspective textures", palette, "##persptex", cfg.perspective_textures != 0))
            zel_ctx_toggle_perspective_textures(ctx);
        tooltip(kPerspectiveTip);
    }
    if (d && d->screen_model_option &&
        cycle_row("Screen model", palette, "screen_model", zel_ctx_screen_model_label(ctx), 220))
        zel_ctx_cycle_screen_model(ctx);
    if (ctx->cap_scanlines) {
        if (check_row("Scanlines", palette, "##scanlines", cfg.scanlines != 0)) zel_ctx_toggle_scanlines(ctx);
        tooltip(kScanlinesTip);
        // Read after the toggle above, so a change made there shows or hides the strength row at
        // once.
        if (cfg.scanlines) {
            zel_row_label_at("Scanline strength", palette, 150);
            ImGui::SetNextItemWidth(150);
            // The slider moves a local copy, and the setter runs only when it moved.
            int strength = zel_ctx_scanline_strength(ctx);
            // The clamp flag also holds typed values to 1 to 100, which the slider's ends alone
            // would not do.
            if (ui::SliderInt("##scanline_strength", &strength, 1, 100, "%d%%", ImGuiSliderFlags_AlwaysClamp))
                zel_ctx_set_scanline_strength(ctx, strength);
        }
    }
    // Both rows go away with renderer 0, whatever the stored flag says.
    if (d && d->interpolation_option && cfg.renderer_index != 0) {
        if (check_row("Frame interpolation", palette, "##fi", cfg.frame_interpolation != 0))
            zel_ctx_toggle_frame_interpolation(ctx);
        // The target matters only while interpolation is on; the flag is tested before cycle_row
        // draws anything.
        if (cfg.frame_interpolation &&
            cycle_row("Presentation target", palette, "present_target", zel_ctx_present_target_label(ctx), 150))
            zel_ctx_cycle_present_target(ctx);
    }
    if (ctx->cap_vsync) {
        int mode = zel_row_combo("VSync", palette, "##vsync_mode", kVsyncModes, 3, cfg.vsync_mode, 150);
        tooltip(kVsyncModeTip);
        if (mode != cfg.vsync_mode) zel_ctx_set_vsync_mode(ctx, mode);
    }
    if (d && d->skip_fmv_option && check_row("Skip FMVs", palette, "##skipfmv", cfg.skip_fmv != 0))
        zel_ctx_toggle_skip_fmv(ctx);
    if (ctx->cap_rewind) {
        if (check_row("Rewind", palette, "##rewind_enabled", cfg.rewind_enabled != 0))
            zel_ctx_toggle_rewind(ctx);
        tooltip(kRewindTip);
        // Buffer and interval are greyed, not hidden, while rewind is off. The matching
        // EndDisabled must be reached on every path, so no return may be put in between.
        ImGui::BeginDisabled(!cfg.rewind_enabled);
        if (cycle_row("Rewind buffer", palette, "rewind_size", zel_ctx_rewind_size_label(ctx), 150))
            zel_ctx_cycle_rewind_size(ctx);
        tooltip(kRewindSizeTip);
        if (cycle_row("Rewind interval", palette, "rewind_interval", zel_ctx_rewind_interval_label(ctx), 150))
            zel_ctx_cycle_rewind_interval(ctx);
        tooltip(kRewindIntervalTip);
        ImGui::EndDisabled();
    }
    if (ctx->cap_run_ahead) {
        zel_draw_run_ahead_row(ctx, palette);
    }
    hd_pack_row(ctx, palette, "HD textures", true);
}

// A shader preset's path as stored: listed paths as they are, except that a
// relative one is taken from the program's assets/shaders on the Super
// Nintendo console.
std::string preset_path(const launcher_context *ctx, const std::string &listed) {
    // "crt/a.glslp" is relative, while "/x/a.glslp" and "C:\a.glslp" are not. The length test
    // comes before index 2 is read, and an empty path is returned as it is.
    bool relative = !listed.empty() && listed[0] != '/' &&
                    !(listed.size() > 2 && listed[1] == ':' && (listed[2] == '/' || listed[2] == '\\'));
    if (!relative || !ctx->console_name || zel_console_family(ctx->console_name) != 3) return listed;
    char resolved[1024];
    resolve_asset_path(resolved, sizeof resolved, ("assets/shaders/" + listed).c_str());
    return resolved;
}

} // namespace

void zel_draw_video_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    // Title rows replace the whole page: neither the preset row nor one of the two layouts is
    // drawn.
    if (desc_flag(ctx, &LauncherDescription::title_rows)) {
        const TitleRowHooks *title = launcher_title_rows();
        zel_section_heading("DISPLAY");
        // Either hook may be null; its heading still shows, with nothing under it.
        if (title->window_rows) title->window_rows(ctx, palette);
        ImGui::Spacing();
        zel_section_heading("GR\xC3\x81" "FICOS");
        if (title->display_rows) title->display_rows(ctx, palette);
        return;
    }
    zel_section_heading("DISPLAY");
    zel_draw_graphics_preset_row(ctx, palette);
    if (zel_has_advanced_video(ctx))
        advanced_layout(ctx, palette);
    else
        basic_layout(ctx, palette);
}

// Tests the same flag as the page itself, so a caller's answer matches what the page draws.
bool zel_video_page_has_title_rows(launcher_context *ctx) {
    return desc_flag(ctx, &LauncherDescription::title_rows);
}

void zel_draw_graphics_preset_row(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx || !zel_quality_presets_available(ctx)) return;
    // Runs before quality_preset is read below, so the box shows the state this call leaves in the
    // config.
    zel_quality_preset_track(ctx);
    const LauncherDescription *d = ctx->desc;
    LauncherConfig &cfg = ctx->cfg;
    float gap = ImGui::GetStyle().ItemSpacing.x;
    float start = ImGui::GetCursorPosX();
    float right = start + ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    muted(palette, "Graphics preset");
    ImGui::SameLine();
    float combo = fmaxf(110, 58 - gap);
    // The box and the 92-wide button are set against the right edge: with the edge at 700, a box
    // of 110 and a gap of 8, x is 490.
    float x = right - combo - gap - 92;
    float column = palette ? start + palette->metric[THEME_LABEL_COLUMN] : start;
    // The largest of three positions wins: right-aligned, the label column, or the end of the
    // label. In a narrow window with the edge at 300, x would be 90, so a column at 220 is used
    // and the label is not drawn over.
    ImGui::SetCursorPosX(fmaxf(fmaxf(x, column), ImGui::GetCursorPosX()));
    ImGui::SetNextItemWidth(combo);
    int current = cfg.quality_preset;
    // 0 is detected, 1 to 4 are the named presets and 5 is custom.
    const char *preview = current == 0 ? tr("Detected") : tr(zel_quality_preset_name(current));
    if (ui::BeginCombo("##quality_preset", preview)) {
        int mask = d ? d->quality_preset_mask : 0;
        for (int i = 1; i <= 4; i++) {
            // Bit i - 1 offers preset i: a mask of 11 has bits 0, 1 and 3 set, so 1, 2 and 4 are
            // listed. Without a description the mask is 0 and no preset is listed.
            if (!(mask & (1 << (i - 1)))) continue;
            char label[64];
            if (i == ctx->detected_preset)
                snprintf(label, sizeof label, "%s (%s)", tr(zel_quality_preset_name(i)), tr("detected"));
            else
                snprintf(label, sizeof label, "%s", tr(zel_quality_preset_name(i)));
            ImGui::PushID(i);
            if (ui::Selectable(label, i == current)) zel_quality_preset_apply(ctx, i);
            ImGui::PopID();
        }
        // Custom is shown only while it is current, and cannot be picked: it results from changing
        // options, not from a choice here.
        if (current == 5) ui::Selectable(tr("Custom"), true, ImGuiSelectableFlags_Disabled);
        ui::EndCombo();
    }
    // After EndCombo the last item is the closed box, so the tip belongs to it.
    tooltip(kPresetTip);
    ImGui::SameLine();
    ImGui::BeginDisabled(!d || !d->quality_preset_detect);
    if (ui::Button(tr("Re-detect"), ImVec2(92, 0))) zel_quality_preset_redetect(ctx);
    tooltip("Detect this computer again and apply the preset it suits.");
    ImGui::EndDisabled();
    const char *note = d ? d->quality_preset_note : nullptr;
    if (note && *note) {
        char line[512];
        int detected = ctx->detected_preset;
        // The detected preset's name goes in front of the note only for 1 to 4; with any other
        // value the note stands alone.
        if (detected >= 1 && detected <= 4)
            snprintf(line, sizeof line, "%s %s: %s", tr("Detected"),
                     tr(zel_quality_preset_name(detected)), note);
        else
            snprintf(line, sizeof line, "%s", note);
        wrapped(palette, THEME_MUTED, line);
    }
    // The base is told only while the preset is custom and the base is a named one.
    if (current == 5 && cfg.quality_preset_base >= 1 && cfg.quality_preset_base <= 4) {
        char line[128];
        snprintf(line, sizeof line, "%s %s", tr("Custom, based on"),
                 tr(zel_quality_preset_name(cfg.quality_preset_base)));
        muted(palette, line);
    }
}

void zel_draw_shader_preset_row(launcher_context *ctx, const ThemePalette *palette,
                                float label_width) {
    // Repeats the layouts' capability test because the function can be called from elsewhere.
    if (!ctx || !ctx->cap_shaders) return;
    zel_row_label("Shader", palette, label_width);
    // The scan comes before the reference is taken, so the list, and the pointer into it kept in
    // listed, are not disturbed by it later in the draw.
    zel_shader_presets_scan();
    const std::vector<ShaderPreset> &presets = zel_shader_presets();
    const char *chosen = ctx->cfg.shader_preset;
    const ShaderPreset *listed = nullptr;
    // Paths are compared by zel_same_asset_path, not as plain text, because a pick may have been
    // stored in resolved form. With two matches the last one wins.
    for (const ShaderPreset &preset : presets)
        if (chosen[0] && zel_same_asset_path(chosen, preset.path.c_str())) listed = &preset;
    // A stored path that matches no listed preset reads Custom.
    const char *preview = listed ? listed->name.c_str() : chosen[0] ? tr("Custom") : tr("None");

    float gap = ImGui::GetStyle().ItemSpacing.x;
    // The three buttons take 78 + 72 + 64 = 214 and the gaps, at 8 each, 24: 600 available leaves
    // 362. Below 358 the box stays 120 wide.
    ImGui::SetNextItemWidth(fmaxf(120, ImGui::GetContentRegionAvail().x - 78 - 72 - 64 - 3 * gap));
    if (ui::BeginCombo("##shader_preset", preview)) {
        if (ui::Selectable(tr("None"), !chosen[0])) zel_shader_preset_clear(ctx);
        for (size_t i = 0; i < presets.size(); i++) {
            // Two presets may share a name, so the index makes the id.
            ImGui::PushID((int)i);
            // The pointer is compared, not the name, so at most one entry is marked.
            if (ui::Selectable(presets[i].name.c_str(), listed == &presets[i]))
                zel_shader_preset_select(ctx, preset_path(ctx, presets[i].path).c_str());
            if (ImGui::IsItemHovered()) ui::SetTooltip("%s", presets[i].path.c_str());
            ImGui::PopID();
        }
        if (chosen[0] && !listed) ui::Selectable(tr("Custom"), true, ImGuiSelectableFlags_Disabled);
        ui::EndCombo();
    }
    if (chosen[0] && ImGui::IsItemHovered()) ui::SetTooltip("%s", chosen);
    ImGui::SameLine();
    if (ui::Button(with_id("Browse", "shader").text, ImVec2(78, 30)))
        zel_pick_file(ctx, "Select GLSL shader", {"*.glsl", "*.glslp"}, "GLSL shader (.glsl .glslp)",
                      [ctx](const char *path) {
                          if (path) zel_shader_preset_select(ctx, path);
                      });
    ImGui::SameLine();
    if (ui::Button(with_id("Folder", "shader").text, ImVec2(72, 30))) zel_open_shader_folder();
    tooltip("Open assets/shaders to add presets.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!chosen[0]);
    if (ui::Button(with_id("Clear", "shader").text, ImVec2(64, 30))) zel_shader_preset_clear(ctx);
    ImGui::EndDisabled();
}

// True only if the folder exists or was made, its path became a URL and zel_open_url reported
// success. The first two failures are printed to stderr.
bool zel_open_shader_folder() {
    char folder[1024];
    resolve_asset_path(folder, sizeof folder, "assets/shaders");
    std::error_code error;
    // An existing folder is no error, so this can run on every click. A failure to create it is
    // reported in error instead of by an exception.
    std::filesystem::create_directories(folder, error);
    if (error) {
        fprintf(stderr, "[zel] cannot create %s: %s\n", folder, error.message().c_str());
        return false;
    }
    std::string url;
    // On failure url carries the reason, which is why it is printed as the message.
    if (!folder_to_file_url(folder, &url)) {
        fprintf(stderr, "[zel] cannot open %s: %s\n", folder, url.c_str());
        return false;
    }
    return zel_open_url(url.c_str());
}
