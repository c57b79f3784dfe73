// The Assist Tools screen: the assist switch, the host's description of its
// assist mode, the fast-forward speed and the assist controls.
#include <imgui.h>

#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"
#include "platform/imgui_compat.h"

using namespace pages;

// Draws the page and writes edits straight into the context's configuration through a reference. A
// null context returns before the child region opens, so begin and end stay paired.
void zel_draw_assist_tools_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    LauncherConfig &cfg = ctx->cfg;
    if (imgui_compat::BeginAutoHeightChild("assist_tools_page")) {
        zel_section_heading("ASSIST TOOLS / CHEATS");
        bool on = cfg.assist_enabled != 0;
        if (ui::Checkbox(tr("Enable Assist Tools / Cheats"), &on)) cfg.assist_enabled = on;
        ImGui::Dummy(ImVec2(0, 6));
        // A null or empty note from the host falls back to the general description.
        const char *note = ctx->assist_note && *ctx->assist_note
                               ? ctx->assist_note
                               : "This optional host mode enables game-specific convenience "
                                 "features. The game window should disclose when it is active.";
        wrapped(palette, THEME_MUTED, note);
        // A host whose minimum and maximum are equal offers no choice, so the whole speed section
        // is left out.
        if (ctx->assist_speed_min < ctx->assist_speed_max) {
            ImGui::Dummy(ImVec2(0, 8));
            role_text(palette, THEME_ACCENT, "FAST-FORWARD SPEED");
            muted(palette, "Target emulation speed while Fast-forward is held or latched.");
            // The clamp works on a copy: an out-of-range saved speed shows as the nearest limit
            // but stays stored until the slider is moved.
            int speed = zel_clamp(cfg.fast_forward_speed, ctx->assist_speed_min, ctx->assist_speed_max);
            ImGui::SetNextItemWidth(360);
            if (ui::SliderInt("##assist_fast_forward_speed", &speed, ctx->assist_speed_min,
                              ctx->assist_speed_max, "%dx", ImGuiSliderFlags_AlwaysClamp))
                cfg.fast_forward_speed = speed;
        }
        if (ctx->host_manages_input) {
            ImGui::Dummy(ImVec2(0, 8));
            zel_draw_shortcut_table(ctx, palette, "assist_binds", 0, true);
        }
    }
    // Stands outside the if, so it runs whatever the begin call returned.
    imgui_compat::EndAutoHeightChild("assist_tools_page");
}
