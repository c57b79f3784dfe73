// Small inline substitutes for what the launcher and the pause menu use of a
// newer Dear ImGui than the 1.86 that this system builds against.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>
#include <stdint.h>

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
// The parent already lays the child out at that height, so that children of
// this kind nested in one another all settle in the same frame (what grew
// shows from the next one).
inline void EndAutoHeightChild(const char *id) {
    ImGuiWindow *child = ImGui::GetCurrentWindow();
    float content = child->DC.CursorMaxPos.y - child->DC.CursorStartPos.y;
    float height = content + child->WindowPadding.y * 2.0f;
    child->Size.y = child->SizeFull.y = height;
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(id), height);
}

// A tooltip over the last item, also while it is disabled.
inline void SetItemTooltip(const char *text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

// A texture id from a GL texture name.
inline ImTextureID TextureId(uint32_t gl_texture) { return (ImTextureID)(intptr_t)gl_texture; }

// A progress bar whose fraction is unknown: a segment a third of the bar
// wide sweeps across it, once a second.
inline void IndeterminateProgressBar(const ImVec2 &size_arg) {
    ImGuiWindow *window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImGuiStyle &style = ImGui::GetStyle();
    ImVec2 pos = window->DC.CursorPos;
    ImVec2 size = ImGui::CalcItemSize(size_arg, ImGui::CalcItemWidth(),
                                      ImGui::GetFontSize() + style.FramePadding.y * 2.0f);
    ImRect bb(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::ItemSize(size, style.FramePadding.y);
    if (!ImGui::ItemAdd(bb, 0)) return;
    ImGui::RenderFrame(bb.Min, bb.Max, ImGui::GetColorU32(ImGuiCol_FrameBg), true,
                       style.FrameRounding);
    float width = bb.GetWidth();
    float phase = (float)ImFmod(ImGui::GetTime(), 1.0);
    float segment = width / 3.0f;
    float left = bb.Min.x + (width + segment) * phase - segment;
    float x0 = ImMax(left, bb.Min.x), x1 = ImMin(left + segment, bb.Max.x);
    if (x1 > x0)
        window->DrawList->AddRectFilled(ImVec2(x0, bb.Min.y), ImVec2(x1, bb.Max.y),
                                        ImGui::GetColorU32(ImGuiCol_PlotHistogram),
                                        style.FrameRounding);
}

// A text that acts as a link (no TextLink here): drawn in `colour`,
// underlined while hovered, with the hand cursor; true when clicked. What a
// click opens is the caller's.
inline bool TextLink(const char *text, const ImVec4 &colour) {
    ImGui::TextColored(colour, "%s", text);
    bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y - 1.0f), ImVec2(max.x, max.y - 1.0f),
                                            ImGui::GetColorU32(colour), 1.0f);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

// A heading text over a separator line (no SeparatorText here).
inline void SeparatorText(const char *text) {
    ImGui::TextUnformatted(text);
    ImGui::Separator();
}

// Keeps the navigation cursor drawn even after mouse input; call after
// NewFrame.
inline void KeepNavCursorVisible() { GImGui->NavDisableHighlight = false; }

// Whether a named key went down this frame (keys are user indexes here).
inline bool IsNamedKeyPressed(ImGuiKey key, bool repeat = false) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
}

// Fonts are rasterised at size x scale, and drawn at 1 / scale, for a
// display whose pixels are `scale` times denser than its logical units (no
// rasterizer density here).
inline float RasterSize(float size, float scale) { return size * (scale > 0.0f ? scale : 1.0f); }
inline void SetFontRasterScale(float scale) {
    ImGui::GetIO().FontGlobalScale = 1.0f / (scale > 0.0f ? scale : 1.0f);
}

} // namespace imgui_compat
