// The settings screen's audio page: the title's sound switches when the host
// asks for its rows, the sample rate, the volume, the output device, the
// console extras (high-quality SPU, MSU-1 music) and the language.
#include <imgui.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "launcher/file_picker.h"
#include "launcher/launcher_settings.h"
#include "launcher/widget_labels.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "launcher/title_row_hooks.h"

using namespace pages;

namespace {

// A labelled stepper of five-point steps under its own id; the delta of a
// click, 0 without one.
int stepper_row(const char *label, const ThemePalette *palette, const char *id, int value,
                float control_width) {
    // Draws the label and then the shared stepper inside the caller's id. The stepper call takes
    // no id of its own, so two of these rows on one page would share ImGui ids without the push.
    zel_row_label_at(label, palette, control_width);
    ImGui::PushID(id);
    int delta = 0;
    zel_draw_stepper(value, "%", &delta);
    ImGui::PopID();
    return delta;
}

// The checkbox edits a local copy and the toggle function does the real change, so the box is read
// afresh from the config on each frame.
void msu1_rows(launcher_context *ctx, const ThemePalette *palette) {
    LauncherConfig &cfg = ctx->cfg;
    bool on = cfg.msu1_enabled != 0;
    if (ui::Checkbox(tr("Enable MSU-1 music"), &on)) zel_ctx_toggle_msu1_music(ctx);
    const char *help = desc_value(ctx, &LauncherDescription::msu1_help);
    if (help && *help) {
        ImGui::SameLine();
        role_text(palette, THEME_HIGHLIGHT, "(?)");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(360);
            ImGui::TextUnformatted(help);
            ImGui::PopTextWrapPos();
            ui::EndTooltip();
        }
    }
    float gap = ImGui::GetStyle().ItemSpacing.x;
    // The folder text gets what the 78-wide button and one gap leave, but at least 50: with 400
    // available and a gap of 8 that is 314. A longer path is fitted into that width.
    float width = fmaxf(50, ImGui::GetContentRegionAvail().x - 78 - gap);
    char fitted[320];
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(
        zel_fit_text_left(cfg.msu1_dir[0] ? cfg.msu1_dir : tr("(not set)"), width, fitted, sizeof fitted));
    ImGui::SameLine();
    if (ui::Button(with_id("Browse", "msu1").text, ImVec2(78, 30)))
        zel_pick_folder(ctx, "Select MSU-1 music folder", [ctx](const char *path) {
            // A null path leaves the stored folder as it is. The lambda keeps the ctx pointer, so
            // ctx has to live until the picker calls back.
            if (path) zel_cfg_set_msu1_folder(ctx, path);
        });
}

void device_row(launcher_context *ctx, const ThemePalette *palette) {
    zel_row_label("Output device", palette, 0);
    ImGui::SetNextItemWidth(-1);
    // A closed combo returns before EndCombo, which ImGui expects only after a begin that returned
    // true.
    if (!ui::BeginCombo("##audiodev", tr(zel_ctx_audio_device_label(ctx)))) return;
    const char *current = ctx->cfg.audio_device;
    // An empty stored name stands for the system default, and picking this row passes null instead
    // of a name.
    if (ui::Selectable(tr("(system default)"), !current[0])) zel_ctx_set_audio_device(ctx, nullptr);
    for (int i = 0; i < ctx->audio_device_count; i++) {
        const char *name = ctx->audio_devices[i];
        if (!name || !*name) continue;
        // The index serves as id, so two devices with the same name stay separate rows.
        ImGui::PushID(i);
        if (ui::Selectable(name, strcmp(name, current) == 0)) zel_ctx_set_audio_device(ctx, name);
        ImGui::PopID();
    }
    ui::EndCombo();
}

} // namespace

void zel_draw_audio_page(launcher_context *ctx, const ThemePalette *palette, bool with_heading) {
    if (!ctx) return;
    LauncherConfig &cfg = ctx->cfg;
    bool shared = ctx->shared_window;
    bool title = desc_flag(ctx, &LauncherDescription::title_rows);
    // In the shared window the controls take 46% of the width up to 238: 400 available gives 184,
    // 600 gives 238. Otherwise they are 150 wide.
    float control = shared ? fminf(238, 0.46f * ImGui::GetContentRegionAvail().x) : 150;
    if (with_heading) zel_section_heading("AUDIO");

    if (title && zel_yes_no_row(shared ? "AUDIO" : "Audio", "##quarle_audio", cfg.audio_enabled != 0,
                                shared ? control : 0, palette))
        cfg.audio_enabled = !cfg.audio_enabled;
    // Without a profile the sample rate row is shown; a profile has to hide it explicitly.
    if (!(ctx->profile && ctx->profile->hides_sample_rate)) {
        zel_row_label_at("Sample rate", palette, control);
        char text[48];
        snprintf(text, sizeof text, "%s##sample_rate", zel_ctx_sample_rate_label(ctx));
        if (ui::Button(text, ImVec2(control, 0))) zel_ctx_cycle_sample_rate(ctx);
    }
    int delta = stepper_row(shared ? "VOLUMEN" : "Volume", palette, "vol",
                            zel_clamp(cfg.volume, 0, 100), control);
    if (delta) zel_ctx_adjust_volume(ctx, delta);
    if (title) {
        if (!shared) ImGui::Spacing();
        if (zel_yes_no_row(shared ? "M\xC3\x9ASICA DE FONDO" : "M\xC3\xBAsica de fondo", "##quarle_music",
                           cfg.music_enabled != 0, shared ? control : 0, palette))
            cfg.music_enabled = !cfg.music_enabled;
        delta = stepper_row(shared ? "VOLUMEN DE M\xC3\x9ASICA" : "Volumen de m\xC3\xBAsica", palette,
                            "quarle_music_volume", zel_clamp(cfg.music_volume, 0, 100), control);
        // The music volume is changed here directly, so the sum is clamped before it is stored: 98
        // plus a step of 5 becomes 100. The main volume above hands its delta to
        // zel_ctx_adjust_volume instead.
        if (delta) cfg.music_volume = zel_clamp(cfg.music_volume + delta, 0, 100);
    }
    if (ctx->audio_device_count > 0) device_row(ctx, palette);
    if (desc_flag(ctx, &LauncherDescription::hq_spu_option)) {
        zel_row_label_at("High-quality SPU", palette, ImGui::GetFrameHeight());
        bool on = cfg.hq_spu != 0;
        if (ui::Checkbox("##spuhq", &on)) zel_ctx_toggle_hq_spu(ctx);
    }
    if (ctx->cap_msu1) msu1_rows(ctx, palette);
    // The heading belongs to the language row alone, so both are left out when the host offers no
    // languages.
    if (ctx->language_count > 0) {
        ImGui::Dummy(ImVec2(0, 6));
        zel_section_heading("LOCALIZATION");
        zel_row_label_at("Language", palette, control);
        char text[96];
        snprintf(text, sizeof text, "%s##language", tr(zel_ctx_language_label(ctx)));
        if (ui::Button(text, ImVec2(control, 0))) zel_ctx_cycle_language(ctx);
    }
}
