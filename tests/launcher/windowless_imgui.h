// A Dear ImGui context without a window or renderer: no ini file, a display
// of the given size and a built font atlas, so frames run from NewFrame to
// Render.
#pragma once

#include <imgui.h>

inline void windowless_imgui_create(float width, float height) {
    ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(width, height);
    unsigned char *pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
}
