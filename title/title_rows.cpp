/*
 * Draws the title's video rows from the launcher's live configuration and applies a changed choice
 * in the frame it is made. A combo returns the value now selected, which is compared with the one
 * shown; a yes/no row reports that it was toggled. Changes go through the launcher's setters,
 * except the FPS display and limit, which are written straight into the configuration. Two rows
 * depend on another setting: VSync on the FPS limit, window scale on the fullscreen mode.
 */
#include "title/title_rows.h"

#include <imgui.h>

#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/ui_probe.h"
#include "launcher/title_row_hooks.h"
#include "title/fps_limits.h"

namespace {

const ZelOption SCREEN_MODES[] = {{0, "VENTANA"}, {1, "COMPLETA"}};
const ZelOption FULLSCREEN_MODES[] = {{0, "Ventana"}, {1, "Pantalla completa"}, {2, "Sin bordes"}};
const ZelOption FPS_CHOICES[] = {{30, "30"}, {60, "60"}, {120, "120"}, {180, "180"}};
const char *const FPS_TIP =
    "La NES mantiene su velocidad original.\n120/180 FPS repiten la imagen; no interpolan.";
const char *const VSYNC_TIP = "VSync solo se aplica con el limite de 60 FPS.";
const float CHOICE_WIDTH = 150;

// The label in the page's case: upper case in the shared window.
const char *label(const launcher_context *ctx, const char *plain, const char *shared) {
    return ctx->shared_window ? shared : plain;
}

} // namespace

float draw_title_display_rows(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return 0;
    LauncherConfig &cfg = ctx->cfg;
    const bool shared = ctx->shared_window != 0;
    float width = 0;
    if (shared) {
        const ImGuiStyle &style = ImGui::GetStyle();
        width = ImGui::CalcTextSize("PANTALLA COMPLETA").x + ImGui::GetFrameHeight() +
                2 * style.ItemSpacing.x;
        // The column takes 46% of the free width, at most 238, but never less than the measured
        // text needs: 400 free gives 184, 600 gives 276 and is cut to 238.
        const float share = ImGui::GetContentRegionAvail().x * 0.46f;
        const float column = share < 238 ? share : 238;
        if (column > width) width = column;
        const int mode = zel_row_combo("MODO DE PANTALLA", palette, "##quarle_fullscreen",
                                       SCREEN_MODES, 2, cfg.fullscreen ? 1 : 0, CHOICE_WIDTH);
        // This combo knows two modes, so a stored 2 shows as 1. Comparing with the shown value
        // leaves that 2 alone until the player picks the other entry.
        if (mode != (cfg.fullscreen ? 1 : 0)) zel_cfg_set_fullscreen(ctx, mode);
    }
    if (zel_yes_no_row(label(ctx, "Escalado entero", "ESCALADO ENTERO"), "##quarle_integer",
                       cfg.integer_scale != 0, 0, palette))
        zel_cfg_toggle_integer_scale(ctx);
    if (!shared && zel_yes_no_row("Filtro lineal", "##quarle_filter", cfg.linear_filter != 0, 0, palette))
        zel_cfg_toggle_linear_filter(ctx);
    if (zel_yes_no_row(label(ctx, "Mostrar FPS", "MOSTRAR FPS"), "##quarle_show_fps",
                       cfg.show_fps != 0, 0, palette))
        cfg.show_fps = cfg.show_fps ? 0 : 1;
    const int fps = fps_limit(cfg.target_fps);
    const int chosen = zel_row_combo(label(ctx, "L\xC3\xADmite de FPS", "L\xC3\x8DMITE DE FPS"),
                                     palette, "##quarle_target_fps", FPS_CHOICES, 4, fps, CHOICE_WIDTH);
    if (!shared && ImGui::IsItemHovered()) ui::SetTooltip("%s", launcher_translate(FPS_TIP));
    if (chosen != fps) cfg.target_fps = chosen;
    // Reads target_fps again after the row above may have changed it, so picking 60 enables VSync
    // in the same frame.
    ImGui::BeginDisabled(fps_limit(cfg.target_fps) != 60);
    // Only mode 2 reads as off; 0 and 1 both show as on.
    if (zel_yes_no_row(label(ctx, "VSync", "VSYNC"), "##quarle_vsync", cfg.vsync_mode != 2, 0, palette))
        zel_cfg_toggle_vsync(ctx);
    ImGui::EndDisabled();
    // A disabled item normally reports no hover; the flag lets the tip explain the greyed row.
    if (!shared && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ui::SetTooltip("%s", launcher_translate(VSYNC_TIP));
    return width;
}

void draw_title_window_rows(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    LauncherConfig &cfg = ctx->cfg;
    // A stored mode outside 0..2 is shown as 0 but not rewritten until another entry is chosen.
    const int current = cfg.fullscreen >= 0 && cfg.fullscreen <= 2 ? cfg.fullscreen : 0;
    const int mode = zel_row_combo("Pantalla completa", palette, "##quarle_fullscreen",
                                   FULLSCREEN_MODES, 3, current, CHOICE_WIDTH);
    if (mode != current) zel_cfg_set_fullscreen(ctx, mode);
    ImGui::BeginDisabled(cfg.fullscreen != 0);
    int count = 0;
    const ZelOption *scales = zel_window_scale_options(&count);
    // Likewise a scale outside 1..8 shows as 1 and stays stored until the choice changes.
    const int scale = cfg.window_scale >= 1 && cfg.window_scale <= 8 ? cfg.window_scale : 1;
    const int chosen = zel_row_combo("Escala de ventana", palette, "##quarle_scale", scales, count,
                                     scale, CHOICE_WIDTH);
    if (chosen != scale) zel_ctx_set_window_scale(ctx, chosen);
    ImGui::EndDisabled();
}

void title_rows_register() {
    TitleRowHooks hooks{};
    hooks.window_rows = draw_title_window_rows;
    hooks.display_rows = draw_title_display_rows;
    launcher_register_title_rows(&hooks);
}
