// Small inline substitutes for what the launcher and the pause menu use of a
// newer Dear ImGui than the 1.86 that this system builds against: every
// difference lives here, so that the callers read as they would on the newer
// library.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>
#include <stdint.h>

// The SDL2 platform back end and the SDL_Renderer back end of 1.86 (the
// second is compiled from the package's own source by the build).
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>

struct SDL_Window;
struct SDL_Renderer;

namespace imgui_compat {

// The library's version and data-layout check (the newer code names its
// own version string; 1.86 checks against the headers it was built with).
inline bool CheckVersion() {
    return IMGUI_CHECKVERSION();
}

// Back ends: 1.86's SDL2 platform back end takes only the window for a
// renderer, and its renderer back end is "SDLRenderer" without the 2.
inline bool ImplSDL2_InitForSDLRenderer(SDL_Window *window, SDL_Renderer *) {
    return ImGui_ImplSDL2_InitForSDLRenderer(window);
}
inline bool ImplSDLRenderer2_Init(SDL_Renderer *renderer) {
    return ImGui_ImplSDLRenderer_Init(renderer);
}
inline void ImplSDLRenderer2_Shutdown() {
    ImGui_ImplSDLRenderer_Shutdown();
}
inline void ImplSDLRenderer2_NewFrame() {
    ImGui_ImplSDLRenderer_NewFrame();
}
inline void ImplSDLRenderer2_RenderDrawData(ImDrawData *draw_data, SDL_Renderer *) {
    ImGui_ImplSDLRenderer_RenderDrawData(draw_data);
}

// Keys: 1.86 asks through the back end's key map (its ImGuiKey values are
// indexes into io.KeyMap, not keys of their own; IsNamedKeyPressed below
// asks for a press), and spells the keypad's Enter "KeyPad".
constexpr ImGuiKey Key_KeypadEnter = ImGuiKey_KeyPadEnter;
inline bool IsKeyDown(ImGuiKey key) {
    return ImGui::IsKeyDown(ImGui::GetKeyIndex(key));
}
// The gamepad's D-pad as the back end or the caller wrote it into
// io.NavInputs (1.86 has no gamepad keys).
inline bool IsGamepadDpadPressed(ImGuiNavInput input, bool repeat) {
    return ImGui::IsNavInputTest(input, repeat ? ImGuiInputReadMode_Repeat : ImGuiInputReadMode_Pressed);
}

// A pad button's navigation input going down this frame (1.86 keeps how
// long each has been held: 0 on the frame it goes down).
inline bool NavInputPressed(ImGuiNavInput input) {
    return ImGui::GetIO().NavInputsDownDuration[input] == 0.0f;
}

// Gives the last item keyboard focus (the newer SetKeyboardFocusHere
// focuses any item; 1.86's only text fields), with the focus cursor shown.
inline void FocusLastItem() {
    ImGuiContext &g = *ImGui::GetCurrentContext();
    ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
    g.NavDisableHighlight = false;
}

// Whether any item holds keyboard focus (1.86 keeps it as the nav id).
inline bool AnyItemFocused() { return ImGui::GetCurrentContext()->NavId != 0; }

// Child windows: a border flag in place of ImGuiChildFlags_Border.
inline bool BeginChild(const char *id, const ImVec2 &size, bool border, ImGuiWindowFlags flags = 0) {
    return ImGui::BeginChild(id, size, border, flags);
}

// Overlap: 1.86 calls it AllowItemOverlap and sets it after the item.
constexpr ImGuiSelectableFlags SelectableFlags_AllowOverlap = ImGuiSelectableFlags_AllowItemOverlap;
inline void SetLastItemAllowOverlap() {
    ImGui::SetItemAllowOverlap();
}
// A selectable that leaves its popup open.
constexpr ImGuiSelectableFlags SelectableFlags_NoAutoClosePopups = ImGuiSelectableFlags_DontClosePopups;

// The navigation cursor's colour slot.
constexpr ImGuiCol Col_NavCursor = ImGuiCol_NavHighlight;

// A separator with a caption: 1.86 has no SeparatorText.
inline void SeparatorText(const char *text) {
    ImGui::Separator();
    ImGui::TextUnformatted(text);
}

// One axis of a two-axis style value (1.86 pushes both): the other axis
// keeps its current value.
inline ImVec2 *StyleVec2(ImGuiStyleVar var) {
    ImGuiStyle &s = ImGui::GetStyle();
    switch (var) {
    case ImGuiStyleVar_WindowPadding: return &s.WindowPadding;
    case ImGuiStyleVar_WindowMinSize: return &s.WindowMinSize;
    case ImGuiStyleVar_WindowTitleAlign: return &s.WindowTitleAlign;
    case ImGuiStyleVar_FramePadding: return &s.FramePadding;
    case ImGuiStyleVar_ItemSpacing: return &s.ItemSpacing;
    case ImGuiStyleVar_ItemInnerSpacing: return &s.ItemInnerSpacing;
    case ImGuiStyleVar_CellPadding: return &s.CellPadding;
    case ImGuiStyleVar_ButtonTextAlign: return &s.ButtonTextAlign;
    case ImGuiStyleVar_SelectableTextAlign: return &s.SelectableTextAlign;
    default: return nullptr;
    }
}
inline void PushStyleVarX(ImGuiStyleVar var, float x) {
    const ImVec2 *now = StyleVec2(var);
    ImGui::PushStyleVar(var, ImVec2(x, now ? now->y : 0.0f));
}
inline void PushStyleVarY(ImGuiStyleVar var, float y) {
    const ImVec2 *now = StyleVec2(var);
    ImGui::PushStyleVar(var, ImVec2(now ? now->x : 0.0f, y));
}

// Input events: 1.86 has no io.Add*Event, Shortcut or SetItemKeyOwner; the
// SDL2 back end writes io's key, mouse and text fields itself.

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

// Keeps the navigation cursor drawn even after mouse input; call after
// NewFrame.
inline void KeepNavCursorVisible() { GImGui->NavDisableHighlight = false; }

// Whether a named key went down this frame (keys are user indexes here).
inline bool IsNamedKeyPressed(ImGuiKey key, bool repeat = false) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat);
}

// Enter on the focused last item: the newer library activates buttons with
// Enter, 1.86 only with Space (its Enter is the text-input key).
inline bool LastItemEntered() {
    return ImGui::IsItemFocused() && (IsNamedKeyPressed(ImGuiKey_Enter) ||
                                      IsNamedKeyPressed(ImGuiKey_KeyPadEnter));
}

// Fonts are rasterised at size x scale, and drawn at 1 / scale, for a
// display whose pixels are `scale` times denser than its logical units (no
// rasterizer density here).
inline float RasterSize(float size, float scale) { return size * (scale > 0.0f ? scale : 1.0f); }
inline void SetFontRasterScale(float scale) {
    ImGui::GetIO().FontGlobalScale = 1.0f / (scale > 0.0f ? scale : 1.0f);
}

} // namespace imgui_compat
