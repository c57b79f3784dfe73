// The title's menus in a windowless Dear ImGui 1.86 context: this title's
// launcher context with a fake start and language callback, keys given as
// the SDL back end gives them (SDL scancodes as key indexes), and every text
// the canvas draws recorded with its place.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launcher/model_fixture.h"
#include "tests/launcher/windowless_imgui.h"
#include "title/menu_canvas.h"
#include "title/title_menus.h"

struct DrawnText {
    std::string text;
    float left, y, size;
};

class TitleMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1920, 1080);
        ImGuiIO &io = ImGui::GetIO();
        const struct {
            int key, scancode;
        } keys[] = {{ImGuiKey_Tab, SDL_SCANCODE_TAB},         {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                    {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT}, {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
                    {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},   {ImGuiKey_Space, SDL_SCANCODE_SPACE},
                    {ImGuiKey_Enter, SDL_SCANCODE_RETURN},     {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
                    {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                    {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER}};
        for (const auto &k : keys) io.KeyMap[k.key] = k.scancode;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        io.DeltaTime = 1.0f / 60;
        desc = nes_description();
        desc.start = fake_start;
        desc.credits = "Primera línea\n\nTercera";
        desc.language_changed = fake_language;
        desc.language_user = this;
        self = this;
        ctx = make_context(&desc);
        title_menus_register();
        menu_canvas_observe_text(record_text, this);
        *menu_map_all_sequence() = {-1, -1};
    }
    void TearDown() override {
        menu_canvas_observe_text(nullptr, nullptr);
        ImGui::DestroyContext();
        self = nullptr;
    }

    // One frame of the shared window.
    void frame() {
        drawn.clear();
        ImGui::NewFrame();
        draw_game_screen(ctx.get(), &state);
        ImGui::Render();
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // A key held for one frame, then released for one.
    void press(int scancode) {
        ImGui::GetIO().KeysDown[scancode] = true;
        frame();
        ImGui::GetIO().KeysDown[scancode] = false;
        frame();
    }
    // A pad button's navigation input held for one frame.
    void pad(int nav_input) {
        ImGui::GetIO().NavInputs[nav_input] = 1;
        frame();
        ImGui::GetIO().NavInputs[nav_input] = 0;
        frame();
    }
    void down(int times = 1) {
        for (int i = 0; i < times; i++) press(SDL_SCANCODE_DOWN);
    }
    void accept() { press(SDL_SCANCODE_SPACE); }

    const DrawnText *find(const std::string &text) const {
        for (const DrawnText &d : drawn)
            if (d.text == text) return &d;
        return nullptr;
    }
    bool shown(const std::string &text) const { return find(text) != nullptr; }
    // The value drawn on the row at y (the last text there).
    std::string value_at(float y) const {
        std::string out;
        for (const DrawnText &d : drawn)
            if (d.y == y) out = d.text;
        return out;
    }
    // Opens an options page with its first row focused.
    void open_page(int page) {
        ctx->screen = 1;
        state.options_page = page;
        state.options_focus_request = 1;
        frames(2);
    }
    // The text drawn with the arrow before it: the arrow's bars start 42
    // units left of the text, so the focused row is the one whose left edge
    // the arrow precedes; read through the canvas as the focus index.
    std::string all_texts() const {
        std::string out;
        for (const DrawnText &d : drawn) out += "[" + d.text + "]";
        return out;
    }

    static int fake_start(int request) {
        self->requests.push_back(request);
        return self->start_result;
    }
    static void fake_language(void *user, int language) {
        static_cast<TitleMenuTest *>(user)->languages.push_back(language);
    }
    static void record_text(void *user, const char *text, float left, float y, float size) {
        static_cast<TitleMenuTest *>(user)->drawn.push_back({text, left, y, size});
    }

    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
    GameMenuState state{};
    std::vector<DrawnText> drawn;
    std::vector<int> requests, languages;
    int start_result = 1;
    static inline TitleMenuTest *self = nullptr;
};
