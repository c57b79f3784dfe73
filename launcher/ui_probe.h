// The launcher's interactive widgets, each the Dear ImGui call of the same
// name followed by a report to an installed probe: which window drew it, its
// label, its screen rectangle, whether it was enabled and the colour of its
// text. Only tests and the demo program install a probe (to find controls by
// their labels and click them); without one a widget is its ImGui call and
// one test of a pointer.
#pragma once

#include <imgui.h>

struct UiProbeItem {
    const char *kind;   // "button", "checkbox", "selectable", "input", "slider", "combo",
                        // "radio", "menu", "text"
    const char *window; // name of the window it was drawn in
    const char *label;  // as passed, "##" part included; the text itself for "text"
    const char *value;  // a combo's preview text, else null
    ImVec2 min, max;    // screen rectangle
    bool enabled;
    int checked; // checkbox, radio button, selectable, menu item: 0 or 1; else -1
    ImVec4 colour; // the text colour it was drawn with
    ImVec2 clip_min, clip_max; // the part of its window that shows
};

typedef void (*UiProbe)(const UiProbeItem &item, void *user);

// Null removes the probe.
void ui_probe_install(UiProbe probe, void *user);
bool ui_probe_installed();
// Reports the item just drawn (ImGui's last item) to the probe, if any.
void ui_probe_report(const char *kind, const char *label, const char *value = nullptr,
                     int checked = -1);
// Reports a rectangle of the caller's own (a drawn widget of its own).
void ui_probe_report_rect(const char *kind, const char *label, ImVec2 min, ImVec2 max,
                          bool enabled, const char *value = nullptr);
// Whether items drawn now are enabled (not inside BeginDisabled).
bool ui_probe_item_enabled();

namespace ui {

inline bool Button(const char *label, const ImVec2 &size = ImVec2(0, 0)) {
    bool pressed = ImGui::Button(label, size);
    ui_probe_report("button", label);
    return pressed;
}

inline bool Checkbox(const char *label, bool *value) {
    bool changed = ImGui::Checkbox(label, value);
    ui_probe_report("checkbox", label, nullptr, *value ? 1 : 0);
    return changed;
}

inline bool Selectable(const char *label, bool selected = false, ImGuiSelectableFlags flags = 0,
                       const ImVec2 &size = ImVec2(0, 0)) {
    bool pressed = ImGui::Selectable(label, selected, flags, size);
    ui_probe_report("selectable", label, nullptr, selected ? 1 : 0);
    return pressed;
}

inline bool InputText(const char *label, char *buffer, size_t size,
                      ImGuiInputTextFlags flags = 0) {
    bool changed = ImGui::InputText(label, buffer, size, flags);
    ui_probe_report("input", label, buffer);
    return changed;
}

inline bool SliderInt(const char *label, int *value, int low, int high,
                      const char *format = "%d", ImGuiSliderFlags flags = 0) {
    bool changed = ImGui::SliderInt(label, value, low, high, format, flags);
    ui_probe_report("slider", label);
    return changed;
}

inline bool SliderFloat(const char *label, float *value, float low, float high,
                        const char *format = "%.3f", ImGuiSliderFlags flags = 0) {
    bool changed = ImGui::SliderFloat(label, value, low, high, format, flags);
    ui_probe_report("slider", label);
    return changed;
}

inline bool BeginCombo(const char *label, const char *preview, ImGuiComboFlags flags = 0) {
    // Measured before the call: an open combo's last item is its popup.
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImVec2 size(ImGui::CalcItemWidth(), ImGui::GetFrameHeight());
    bool enabled = ui_probe_item_enabled();
    bool open = ImGui::BeginCombo(label, preview, flags);
    ui_probe_report_rect("combo", label, at, ImVec2(at.x + size.x, at.y + size.y), enabled,
                         preview);
    return open;
}

inline bool RadioButton(const char *label, bool active) {
    bool pressed = ImGui::RadioButton(label, active);
    ui_probe_report("radio", label, nullptr, active ? 1 : 0);
    return pressed;
}

inline bool MenuItem(const char *label, const char *shortcut = nullptr, bool selected = false,
                     bool enabled = true) {
    bool pressed = ImGui::MenuItem(label, shortcut, selected, enabled);
    ui_probe_report("menu", label, nullptr, selected ? 1 : 0);
    return pressed;
}

void TextColored(const ImVec4 &colour, const char *format, ...) IM_FMTARGS(2);

// Dear ImGui 1.86 ends a running text log at the End of every window that
// is not a child (a popup, a combo's list, a tooltip), which would cut a
// test's log of a page short; these end theirs and keep the log going.
void EndPopup();
void EndCombo();
void EndTooltip();
void SetTooltip(const char *format, ...) IM_FMTARGS(1);

} // namespace ui
