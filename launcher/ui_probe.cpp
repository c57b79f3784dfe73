/*
 * Describes drawn widgets to one installed callback and keeps a Dear ImGui buffer log going when a
 * window ends. The callback and its user pointer are file-wide state, and while none is set the
 * report functions return before building an item. Otherwise they fill a UiProbeItem, add the
 * current window and its clip rectangle, and call back at once. ui_probe_report reads ImGui's last
 * item, so it must directly follow the widget.
 */
#include "launcher/ui_probe.h"

#include <imgui_internal.h>
#include <stdarg.h>
#include <stdio.h>

#include <string>

namespace {

UiProbe probe;
void *probe_user;

// With no context or current window the name is empty and the clip rectangle keeps the caller's
// zeros.
void place(UiProbeItem &item) {
    ImGuiWindow *window = GImGui ? GImGui->CurrentWindow : nullptr;
    item.window = window ? window->Name : "";
    if (window) {
        item.clip_min = window->InnerClipRect.Min;
        item.clip_max = window->InnerClipRect.Max;
    }
}

// The colour is the style's at this moment, so a caller that pushed its own must report before
// popping it.
void send(UiProbeItem &item) {
    place(item);
    item.colour = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    probe(item, probe_user);
}

} // namespace

void ui_probe_install(UiProbe installed, void *user) {
    probe = installed;
    probe_user = installed ? user : nullptr;
}

bool ui_probe_installed() {
    return probe != nullptr;
}

bool ui_probe_item_enabled() {
    return !GImGui || !(GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled);
}

void ui_probe_report(const char *kind, const char *label, const char *value, int checked) {
    if (!probe) return;
    UiProbeItem item{};
    item.kind = kind;
    item.label = label ? label : "";
    item.value = value;
    item.min = ImGui::GetItemRectMin();
    item.max = ImGui::GetItemRectMax();
    item.enabled = ui_probe_item_enabled();
    item.checked = checked;
    send(item);
}

void ui_probe_report_rect(const char *kind, const char *label, ImVec2 min, ImVec2 max,
                          bool enabled, const char *value) {
    if (!probe) return;
    UiProbeItem item{};
    item.kind = kind;
    item.label = label ? label : "";
    item.value = value;
    item.min = min;
    item.max = max;
    item.enabled = enabled;
    item.checked = -1;
    send(item);
}

namespace {

// Runs `end` (which ends a window that is not a child); a buffer log that
// was running goes on with what it had.
template <typename End>
void end_keeping_log(End end) {
    ImGuiContext &g = *GImGui;
    if (!g.LogEnabled || g.LogType != ImGuiLogType_Buffer) {
        end();
        return;
    }
    // Finishing a log clears its buffer, so the text is copied out before the window ends.
    std::string kept = g.LogBuffer.c_str();
    end();
    // A log that is still running kept its text; appending the copy would duplicate it.
    if (g.LogEnabled) return;
    ImGui::LogToBuffer();
    g.LogBuffer.append(kept.c_str());
    g.LogBuffer.append("\n");
}

} // namespace

namespace ui {

void EndPopup() {
    end_keeping_log([] { ImGui::EndPopup(); });
}
void EndCombo() {
    end_keeping_log([] { ImGui::EndCombo(); });
}
void EndTooltip() {
    end_keeping_log([] { ImGui::EndTooltip(); });
}

void SetTooltip(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text);
    EndTooltip();
}

void TextColored(const ImVec4 &colour, const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ImGui::TextColored(colour, "%s", text);
    if (!probe) return;
    UiProbeItem item{};
    item.kind = "text";
    item.label = text;
    item.min = ImGui::GetItemRectMin();
    item.max = ImGui::GetItemRectMax();
    item.enabled = ui_probe_item_enabled();
    item.checked = -1;
    // Uses place instead of send, which would overwrite the colour with the style's. The label
    // points at the stack buffer above, so a probe must copy it to keep it.
    place(item);
    item.colour = colour;
    probe(item, probe_user);
}

} // namespace ui
