/*
 * Holds one shared copy of the registered row hooks and draws the yes/no row through it or, with
 * that slot empty, as a labelled button or checkbox.
 */
#include "launcher/title_row_hooks.h"

#include <imgui.h>

#include "launcher/launcher_widgets.h"
#include "launcher/ui_probe.h"

namespace {

TitleRowHooks title_rows;

} // namespace

void launcher_register_title_rows(const TitleRowHooks *hooks) {
    title_rows = hooks ? *hooks : TitleRowHooks{};
}

const TitleRowHooks *launcher_title_rows() {
    return &title_rows;
}

bool zel_yes_no_row(const char *label, const char *id, bool value, float button_width,
                    const ThemePalette *palette) {
    if (title_rows.yes_no_row) return title_rows.yes_no_row(label, id, value, button_width, palette);
    float control = button_width > 0 ? button_width : ImGui::GetFrameHeight();
    zel_row_label_at(label, palette, control);
    if (button_width > 0) {
        ImGui::PushID(id);
        // The part from ### alone makes the ImGui id, so the button keeps its identity when its
        // label changes.
        bool pressed = ui::Button(value ? "S\xC3\x8D###toggle" : "NO###toggle",
                                  ImVec2(button_width, 0));
        ImGui::PopID();
        return pressed;
    }
    bool shown = value;
    // The checkbox flips a local copy; the caller must change the setting.
    return ui::Checkbox(id, &shown);
}
