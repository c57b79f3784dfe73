// The settings page of the host's hotkeys: a grid of the hotkeys this
// console and host offer, each with the key bound to it; a click captures a
// new key.
#include <imgui.h>
#include <math.h>
#include <stdio.h>

#include "launcher/binding_capture.h"
#include "launcher/console_profile.h"
#include "launcher/launcher_settings.h"
#include "launcher/zel_text.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"

using namespace pages;

namespace {

const uint32_t kPlainHotkeys = 0x7FF; // hotkeys 0..10
// Bits 11 to 13, added when the context has the solar page.
const uint32_t kSolarHotkeys = (1u << 11) | (1u << 12) | (1u << 13);
const uint32_t kOpenLauncherHotkey = 1u << 16;

} // namespace

// Bit n stands for hotkey n. The base comes from the console profile, or is the plain set without
// one, and the extras are added: plain with solar gives 0x7FF | 0x3800 = 0x3FFF.
uint32_t zel_hotkey_mask(const launcher_context *ctx) {
    if (!ctx) return kPlainHotkeys;
    uint32_t mask = ctx->profile ? ctx->profile->hotkey_mask : kPlainHotkeys;
    if (ctx->solar_page) mask |= kSolarHotkeys;
    if (desc_flag(ctx, &LauncherDescription::open_launcher_hotkey)) mask |= kOpenLauncherHotkey;
    // Drops bits with no hotkey behind them, so loops and label arrays sized by ZEL_HOTKEYS stay
    // in step with the mask.
    return mask & ((1u << ZEL_HOTKEYS) - 1);
}

int zel_hotkey_columns(float width) {
    // A width of 600 gives 2 columns; 200 rounds down to 0 and is raised to 1, and 1200 gives 4
    // and is cut to 3.
    return zel_clamp((int)(width / 280.0f), 1, 3);
}

void zel_draw_hotkeys_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    zel_section_heading("HOTKEYS");
    uint32_t mask = zel_hotkey_mask(ctx);
    // The widest label on offer sets one offset for the key buttons, so they line up within each
    // column.
    float widest = 0;
    for (int n = 0; n < ZEL_HOTKEYS; n++)
        if (mask & (1u << n)) widest = fmaxf(widest, ImGui::CalcTextSize(tr(zel_hotkey_label(n))).x);
    int columns = zel_hotkey_columns(ImGui::GetContentRegionAvail().x);
    if (!mask || !ImGui::BeginTable("hk", columns, ImGuiTableFlags_SizingStretchSame)) return;
    int cell = 0;
    for (int n = 0; n < ZEL_HOTKEYS; n++) {
        if (!(mask & (1u << n))) continue;
        if (cell % columns == 0) ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(cell % columns);
        // Counts only the hotkeys shown, so a skipped one leaves no hole. With 3 columns, cell 4
        // lands in the second row, middle column.
        cell++;
        // Unbound keys share the same button text, so the row number is what tells the buttons
        // apart.
        ImGui::PushID(n);
        float start = ImGui::GetCursorPosX();
        ImGui::AlignTextToFramePadding();
        muted(palette, zel_hotkey_label(n));
        // SameLine's offset counts from the table column; the cursor does not.
        ImGui::SameLine();
        ImGui::SetCursorPosX(start + widest + 16);
        // Read before the button can start a capture, so the colour push and pop below agree even
        // in the frame of the click.
        bool capturing = ctx->capture.hotkey && ctx->capture.hotkey_row == n;
        const char *key = ctx->hotkey_label[n];
        char text[96];
        snprintf(text, sizeof text, "%s##hk", capturing ? tr("[ press... ]") : key[0] ? key : tr("(unbound)"));
        if (capturing) ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, THEME_HIGHLIGHT));
        if (ui::Button(text, ImVec2(130, 0))) zel_capture_begin_hotkey(ctx, n);
        if (capturing) ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::EndTable();
}
