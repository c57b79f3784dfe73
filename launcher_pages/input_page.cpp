// The settings page of the console's input extras: the multitap, its analog
// hack and the virtual stylus, each shown when the host offers it.
#include <imgui.h>

#include "launcher/launcher_settings.h"
#include "launcher_pages/launcher_pages.h"
#include "launcher_pages/page_helpers.h"

using namespace pages;

namespace {

// A wrapped tooltip over the last item.
void wrapped_tooltip(const char *english, float width) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(width);
    ImGui::TextUnformatted(tr(english));
    ImGui::PopTextWrapPos();
    ui::EndTooltip();
}

// A checkbox whose click calls the toggle only when the state changes.
void switch_row(launcher_context *ctx, const char *label, bool on, void (*toggle)(launcher_context *)) {
    bool shown = on;
    if (ui::Checkbox(tr(label), &shown) && shown != on) toggle(ctx);
}

} // namespace

void zel_draw_input_page(launcher_context *ctx, const ThemePalette *palette) {
    if (!ctx) return;
    (void)palette;
    zel_section_heading("INPUT");
    bool row = false;
    if (zel_multitap_available(ctx)) {
        switch_row(ctx, "Multitap", zel_multitap_enabled(ctx), zel_toggle_multitap);
        wrapped_tooltip("Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to "
                        "two native controller ports. Netplay lobbies with 3 or more players "
                        "always use multitap.",
                        320);
        row = true;
    }
    if (zel_multitap_analog_available(ctx)) {
        if (row) ImGui::Spacing();
        switch_row(ctx, "Multitap analog (hack)", zel_multitap_analog_enabled(ctx),
                   zel_toggle_multitap_analog);
        wrapped_tooltip("Allow DualShock sticks on multitap tap seats (not faithful \xE2\x80\x94 many "
                        "titles expect digital taps). Saved to game.toml / settings. Netplay "
                        "hosts can enforce this for the lobby.",
                        320);
        row = true;
    }
    if (zel_virtual_stylus_available(ctx)) {
        if (row) ImGui::Spacing();
        switch_row(ctx, "Virtual Stylus", zel_virtual_stylus_enabled(ctx), zel_toggle_virtual_stylus);
    }
}
