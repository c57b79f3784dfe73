// Small inline substitutes for what the launcher and the pause menu use of a
// newer Dear ImGui than the 1.86 that this system builds against.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

namespace imgui_compat {

// A bordered child whose height follows its content: sized from the content
// height it had last frame (kept in the window's state storage).
inline bool BeginAutoHeightChild(const char *id, float width = 0.0f, bool border = true,
                                 ImGuiWindowFlags flags = 0) {
    ImGuiStorage *storage = ImGui::GetStateStorage();
    ImGuiID key = ImGui::GetID(id);
    float height = storage->GetFloat(key, ImGui::GetFrameHeightWithSpacing());
    return ImGui::BeginChild(key, ImVec2(width, height), border,
                             flags | ImGuiWindowFlags_NoScrollbar);
}

// Ends the child and remembers the height its content took this frame.
inline void EndAutoHeightChild(const char *id) {
    ImGuiWindow *child = ImGui::GetCurrentWindow();
    float content = child->DC.CursorMaxPos.y - child->DC.CursorStartPos.y;
    float height = content + child->WindowPadding.y * 2.0f;
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(id), height);
}

// A tooltip over the last item, also while it is disabled.
inline void SetItemTooltip(const char *text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

} // namespace imgui_compat
