// Small pieces every page of the library uses: palette colours, translated
// and coloured texts, the description's flags that the context does not
// copy, and tooltips over enabled items.
#pragma once

#include <imgui.h>
#include <stdio.h>

#include "launcher/launcher_context.h"
#include "launcher/launcher_translate.h"
#include "launcher/launcher_widgets.h"
#include "launcher/theme.h"
#include "launcher/ui_probe.h"

namespace pages {

inline const char *tr(const char *english) { return launcher_translate(english); }

// A translated label with an id of its own: "<text>##<id>".
struct IdLabel {
    char text[192];
};
inline IdLabel with_id(const char *english, const char *id) {
    IdLabel label;
    snprintf(label.text, sizeof label.text, "%s##%s", tr(english), id);
    return label;
}

inline ImVec4 colour(const ThemePalette *palette, int role) {
    return zel_palette_colour(palette, role);
}

// A description flag the context keeps no copy of (0 without a description).
template <typename Field>
Field desc_value(const launcher_context *ctx, Field LauncherDescription::*field) {
    return ctx && ctx->desc ? ctx->desc->*field : Field{};
}
inline bool desc_flag(const launcher_context *ctx, int32_t LauncherDescription::*field) {
    return desc_value(ctx, field) != 0;
}

// Translated text in one palette role.
inline void role_text(const ThemePalette *palette, int role, const char *english) {
    ui::TextColored(colour(palette, role), "%s", tr(english));
}
inline void muted(const ThemePalette *palette, const char *english) {
    role_text(palette, THEME_MUTED, english);
}
// Text as it stands (a provider's, or one already formatted) wrapped to
// the available width in one palette role.
inline void wrapped_text(const ThemePalette *palette, int role, const char *text) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour(palette, role));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}
// Translated text wrapped the same way.
inline void wrapped(const ThemePalette *palette, int role, const char *english) {
    wrapped_text(palette, role, tr(english));
}

// Puts the cursor where a control of `width` ends at the row's right edge
// (never left of where it stands).
inline void to_right_edge(float width) {
    float x = ImGui::GetWindowContentRegionMax().x - width;
    if (x > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(x);
}

// The tooltip of the last item while it is hovered; a disabled item is
// never hovered, so the tooltip shows only while it is enabled.
inline void tooltip(const char *english) {
    if (ImGui::IsItemHovered()) ui::SetTooltip("%s", tr(english));
}
// The same also while the item is disabled (for texts that say why).
inline void tooltip_always(const char *english) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ui::SetTooltip("%s", tr(english));
}

} // namespace pages
