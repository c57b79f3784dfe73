// The in-game menu's life in the game window: the model and the menu
// object, a Dear ImGui context of its own with its fonts, and the SDL2 and
// SDL_Renderer back ends; the events it sees first, its drawing over the
// picture in window pixels, and the entry points of the frame loop and the
// control server.
#include "host/runtime_menu.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/game_window.h"
#include "host/runtime_menu_draw.h"
#include "host/runtime_menu_model.h"
#include "host/runtime_menu_picker.h"
#include "host/window_render.h"
#include "platform/file_read.h"
#include "platform/font_check.h"
#include "platform/imgui_compat.h"

namespace {

enum {
    PATH_CHARS = 1024,
    FONT_FILE_LIMIT = 32 * 1024 * 1024, // larger files are no font of ours
};

struct MenuUi {
    bool ready;
    ImGuiContext *context;
    SDL_Window *window;
    SDL_Renderer *renderer;
    RuntimeUiFonts fonts;
    RuntimeUiInput input;
};

MenuUi ui;
char asset_override[PATH_CHARS];

const ImWchar GLYPHS[] = {0x0020, 0x00FF, 0};

// "<folder>assets/fonts/<name>" beside the program (or the test's folder).
void font_path(char *out, size_t size, const char *name) {
    char *base = asset_override[0] ? nullptr : SDL_GetBasePath();
    const char *folder = asset_override[0] ? asset_override : base ? base : "./";
    const size_t length = strlen(folder);
    const char *slash = length > 0 && folder[length - 1] == '/' ? "" : "/";
    snprintf(out, size, "%s%sassets/fonts/%s", folder, slash, name);
    SDL_free(base);
}

// The font file's bytes when it opens and is a font stb_truetype can read
// safely (ImGui aborts on a file it cannot read, and reads past the end of
// one cut short, so nothing else reaches it).
void *read_font(const char *path, int *size) {
    uint8_t *bytes = nullptr;
    size_t length = 0;
    FileReadResult result;
    if (!file_read_all(path, FONT_FILE_LIMIT, &bytes, &length, &result)) return nullptr;
    // The atlas frees what it owns with ImGui's allocator.
    void *data = nullptr;
    if (length > 0 && font_bytes_sane(bytes, length)) {
        data = IM_ALLOC(length);
        if (data) memcpy(data, bytes, length);
    }
    free(bytes);
    if (data) *size = (int)length;
    return data;
}

ImFont *add_font(const char *name, float pixels, const char *font_name) {
    char path[PATH_CHARS];
    font_path(path, sizeof path, name);
    int size = 0;
    void *data = read_font(path, &size);
    if (!data) return nullptr;
    ImFontConfig config;
    config.PixelSnapH = true;
    config.OversampleH = 1;
    config.OversampleV = 1;
    if (font_name) snprintf(config.Name, sizeof config.Name, "%s", font_name);
    // The atlas owns the bytes from here on.
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, size, pixels, &config, GLYPHS);
}

// The fonts: PixelifySans at 17 px, and for the game-styled page the
// "Quarle Pause" font at 36 px (Tarvolen NES, else PixelifySans); ImGui's
// default font stands in for whatever is missing.
void load_fonts(bool game_styled) {
    ImFontAtlas *atlas = ImGui::GetIO().Fonts;
    ui.fonts = {};
    ui.fonts.list = add_font("PixelifySans.ttf", 17, nullptr);
    const bool pixelify = ui.fonts.list != nullptr;
    if (game_styled) {
        char tarvolen[PATH_CHARS];
        font_path(tarvolen, sizeof tarvolen, "Tarvolen NES.ttf");
        FILE *probe = fopen(tarvolen, "rb");
        if (probe) {
            fclose(probe);
            if (!pixelify) ui.fonts.list = atlas->AddFontDefault();
            ui.fonts.pause = add_font("Tarvolen NES.ttf", 36, "Quarle Pause");
        }
        if (!ui.fonts.pause && pixelify) ui.fonts.pause = add_font("PixelifySans.ttf", 36, "Quarle Pause");
    }
    // A file that passed the checks but does not build leaves ImGui's font.
    if (!atlas->Fonts.empty() && !atlas->Build()) {
        atlas->Clear();
        ui.fonts = {};
    }
    if (ui.fonts.list && pixelify) fprintf(stderr, "[quarle ui] fuente Pixelify Sans cargada\n");
    if (atlas->Fonts.empty()) {
        ui.fonts.list = atlas->AddFontDefault();
        fprintf(stderr, "[quarle ui] fuente no disponible; usando fuente normal\n");
    }
    if (!ui.fonts.pause) ui.fonts.pause = ui.fonts.list;
    ImGui::GetIO().FontDefault = ui.fonts.list;
}

void end_context(void) {
    ImGuiContext *context = ui.context;
    ui.context = nullptr;
    ImGui::DestroyContext(context);
}

// Makes the menu's context current for a call, and the caller's afterwards.
struct ContextScope {
    ImGuiContext *previous;
    ContextScope() : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ui.context); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};

bool ui_for_menu(void) {
    return ui.ready && runtime_menu_get();
}

// The picture's rectangle in window coordinates (empty when the window
// shows none).
void picture_rect(ImVec2 *min, ImVec2 *max) {
    *min = *max = ImVec2(0, 0);
    SDL_Rect rect;
    if (game_window()->renderer != ui.renderer || !render_picture_rect(&rect)) return;
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(ui.renderer, &ow, &oh);
    SDL_GetWindowSize(ui.window, &ww, &wh);
    const float sx = ww > 0 && ow > 0 ? (float)ow / ww : 1, sy = wh > 0 && oh > 0 ? (float)oh / wh : 1;
    *min = ImVec2(rect.x / sx, rect.y / sy);
    *max = ImVec2((rect.x + rect.w) / sx, (rect.y + rect.h) / sy);
}

} // namespace

void runtime_menu_set_asset_folder(const char *folder) {
    snprintf(asset_override, sizeof asset_override, "%s", folder ? folder : "");
}

bool runtime_menu_create(SDL_Window *window, SDL_Renderer *renderer, const RuntimeMenuHost *host) {
    runtime_menu_destroy();
    if (!host || !runtime_menu_build(host)) return false;
    const bool game_styled = runtime_menu_is_game_styled(runtime_menu_get());
    ImGuiContext *previous = ImGui::GetCurrentContext();
    imgui_compat::CheckVersion();
    ui.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(ui.context);
    ImGuiIO &io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The pause page is driven by the window's navigation codes; the mouse
    // plays no part in it.
    if (game_styled) io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
    // The window owns the mouse cursor (the Zapper aims with it).
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    load_fonts(game_styled);
    ImGui::StyleColorsDark();
    bool ok = true;
    if (!window || !imgui_compat::ImplSDL2_InitForSDLRenderer(window, renderer)) {
        fprintf(stderr, "cyc ui: ImGui SDL2 platform initialization failed\n");
        ok = false;
    } else if (!renderer || !imgui_compat::ImplSDLRenderer2_Init(renderer)) {
        ImGui_ImplSDL2_Shutdown();
        fprintf(stderr, "cyc ui: ImGui SDL_Renderer2 initialization failed\n");
        ok = false;
    }
    if (!ok) {
        end_context();
        ImGui::SetCurrentContext(previous);
        runtime_menu_model_destroy();
        return false;
    }
    ImGui::SetCurrentContext(previous);
    ui.window = window;
    ui.renderer = renderer;
    ui.input = {};
    ui.ready = true;
    return true;
}

void runtime_menu_destroy(void) {
    if (ui.ready) {
        ImGuiContext *previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui.context);
        imgui_compat::ImplSDLRenderer2_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        end_context();
        ImGui::SetCurrentContext(previous == ui.context ? nullptr : previous);
    }
    ui.ready = false;
    ui.window = nullptr;
    ui.renderer = nullptr;
    runtime_menu_model_destroy();
}

void runtime_menu_event(const SDL_Event *event) {
    if (!ui.ready || !event) return;
    ContextScope scope;
    ImGui_ImplSDL2_ProcessEvent(event);
    // 1.86 has no gamepad keys: the picker reads the controller's buttons
    // from here (pressed this frame, held now).
    if (event->type == SDL_CONTROLLERBUTTONDOWN && event->cbutton.button < 32) {
        ui.input.pad_pressed |= 1u << event->cbutton.button;
        ui.input.pad_held |= 1u << event->cbutton.button;
    } else if (event->type == SDL_CONTROLLERBUTTONUP && event->cbutton.button < 32) {
        ui.input.pad_held &= ~(1u << event->cbutton.button);
    }
}

void runtime_menu_draw(void) {
    if (!ui_for_menu()) return;
    RuntimeMenu *menu = runtime_menu_get();
    if (!runtime_menu_is_open(menu) && !runtime_menu_has_notice(menu)) {
        ui.input.pad_pressed = 0;
        return;
    }
    runtime_menu_refresh_status();
    ContextScope scope;
    ImVec2 pmin, pmax;
    picture_rect(&pmin, &pmax);
    // Drawing in window pixels over the whole output, then back to what the
    // window had.
    SDL_Renderer *r = ui.renderer;
    const bool window_view = game_window()->renderer == r;
    float sx = 1, sy = 1;
    SDL_Rect viewport;
    SDL_RenderGetScale(r, &sx, &sy);
    SDL_RenderGetViewport(r, &viewport);
    if (window_view) {
        render_output_view();
    } else {
        SDL_RenderSetScale(r, 1, 1);
        SDL_RenderSetViewport(r, nullptr);
    }
    imgui_compat::ImplSDLRenderer2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO &io = ImGui::GetIO();
    // ImGui refuses a frame of no time, which two quick frames can give.
    if (!(io.DeltaTime > 0)) io.DeltaTime = 1e-4f;
    ImGui::NewFrame();
    runtime_ui_draw(menu, pmin, pmax, &ui.fonts, &ui.input);
    ImGui::Render();
    imgui_compat::ImplSDLRenderer2_RenderDrawData(ImGui::GetDrawData(), r);
    ui.input.pad_pressed = 0;
    if (window_view) {
        render_restore_view();
    } else {
        SDL_RenderSetScale(r, sx, sy);
        SDL_RenderSetViewport(r, &viewport);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

bool runtime_menu_host_is_open(void) {
    return ui_for_menu() && runtime_menu_is_open(runtime_menu_get());
}

bool runtime_menu_host_captures_input(void) {
    return ui_for_menu() && runtime_menu_captures_input(runtime_menu_get());
}

int runtime_menu_navigate_host(int code, bool repeat) {
    if (!ui_for_menu()) return code;
    RuntimeMenu *menu = runtime_menu_get();
    if (menu->picker.open) {
        // Only the control server navigates while the picker holds the
        // input (the window passes it no keys then): its codes are the
        // picker's keys.
        static const int keys[] = {-1,
                                   PICKER_KEY_CANCEL,
                                   PICKER_KEY_UP,
                                   PICKER_KEY_DOWN,
                                   PICKER_KEY_LEFT,
                                   PICKER_KEY_RIGHT,
                                   PICKER_KEY_ACCEPT};
        if (code == RUNTIME_NAV_TOGGLE)
            runtime_menu_close(menu);
        else if (code > 0 && code <= RUNTIME_NAV_ACCEPT)
            picker_key(menu, keys[code]);
        return code;
    }
    runtime_menu_navigate(menu, code, true, repeat);
    return code;
}

void runtime_menu_toggle(void) {
    if (!ui_for_menu()) return;
    RuntimeMenu *menu = runtime_menu_get();
    if (runtime_menu_is_open(menu))
        runtime_menu_close(menu);
    else
        runtime_menu_open_section(menu, "Pausa");
}

void runtime_menu_set_notice(const char *title, const char *body) {
    if (!ui_for_menu()) return;
    runtime_menu_toast(runtime_menu_get(), title, body);
}

void runtime_menu_refresh(void) {
    if (ui_for_menu()) runtime_menu_refresh_status();
}
