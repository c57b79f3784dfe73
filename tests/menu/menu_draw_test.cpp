// The pause menu drawn for real: a hidden window of SDL's dummy video driver
// with its software renderer, a picture of one colour, the menu made with
// runtime_menu_create, opened, drawn and read back. Also the fonts, the
// back ends' failures and the picker's steps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/png_writer.h"
#include "host/runtime_menu_draw.h"
#include "platform/imgui_compat.h"
#include "host/runtime_menu_picker.h"
#include "tests/common/temp_folder.h"
#include "tests/menu/menu_fixture.h"

using namespace menu_fixture;

namespace {

const uint32_t PICTURE = 0xFF203040;
const uint32_t WHITE = 0xFFFFFFFF;
const uint32_t BLACK = 0xFF000000;

class MenuDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        calls = Calls();
        settings_defaults(&settings);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("menu", 0, 0, 768, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        runtime_menu_set_asset_folder(fonts.path().c_str());
    }
    void TearDown() override {
        runtime_menu_destroy();
        runtime_menu_set_asset_folder(nullptr);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool create() {
        host = host_for(&settings, &colours);
        return runtime_menu_create(window, renderer, &host);
    }
    // The picture, the menu over it, and what the renderer then holds.
    std::vector<uint32_t> draw() {
        SDL_SetRenderDrawColor(renderer, PICTURE >> 16 & 0xFF, PICTURE >> 8 & 0xFF, PICTURE & 0xFF, 255);
        SDL_RenderClear(renderer);
        runtime_menu_draw();
        std::vector<uint32_t> pixels(768 * 720);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       768 * 4),
                  0);
        return pixels;
    }
    static uint32_t at(const std::vector<uint32_t> &p, int x, int y) { return p[y * 768 + x] | 0xFF000000; }
    // The leftmost and rightmost white pixels of the rows y0..y1.
    static std::pair<int, int> white_span(const std::vector<uint32_t> &p, int y0, int y1) {
        int lo = 768, hi = -1;
        for (int y = y0; y <= y1; y++)
            for (int x = 150; x < 620; x++)
                if (at(p, x, y) == WHITE) {
                    lo = x < lo ? x : lo;
                    hi = x > hi ? x : hi;
                }
        return {lo, hi};
    }
    // Keeps a picture for looking at when QUARLE_MENU_SHOTS names a folder.
    static void keep(const std::vector<uint32_t> &p, const char *name) {
        if (const char *folder = getenv("QUARLE_MENU_SHOTS"))
            png_write_rgb((std::string(folder) + "/" + name).c_str(), p.data(), 768, 720);
    }
    void link_font(const char *name) {
        std::filesystem::create_directories(fonts.path() / "assets/fonts");
        std::filesystem::create_symlink(DEJAVU, fonts.path() / "assets/fonts" / name);
    }
    static constexpr const char *DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    HostSettings settings;
    GameExtension colours = extension_with(COLOUR_ROWS, 7);
    RuntimeMenuHost host;
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    TempFolder fonts{"quarle-fonts"};
};

TEST_F(MenuDraw, PausePageOverThePicture) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(create());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[quarle ui] fuente no disponible; usando fuente normal\n"), std::string::npos) << log;

    const std::vector<uint32_t> closed = draw();
    EXPECT_EQ(at(closed, 384, 118), PICTURE) << "nothing while the menu is closed";

    runtime_menu_toggle();
    ASSERT_TRUE(runtime_menu_host_is_open());
    const std::vector<uint32_t> pause = draw();
    keep(pause, "pause.png");
    // The canvas scale is 0.8 at 768 x 720: the panel's border runs from
    // 146 x 0.8 = 116.8 to 754 x 0.8 = 603.2, 608 x 0.8 wide round x 384.
    EXPECT_EQ(at(pause, 384, 118), WHITE) << "top border";
    EXPECT_EQ(at(pause, 384, 601), WHITE) << "bottom border";
    EXPECT_EQ(at(pause, 142, 300), WHITE) << "left border";
    EXPECT_EQ(at(pause, 384, 125), BLACK) << "inside the panel";
    EXPECT_EQ(at(pause, 384, 114), PICTURE) << "above it";
    EXPECT_EQ(at(pause, 384, 606), PICTURE) << "below it";
    EXPECT_EQ(at(pause, 138, 300), PICTURE) << "left of it";
    EXPECT_EQ(at(pause, 20, 20), PICTURE);
    EXPECT_EQ(at(pause, 700, 650), PICTURE);

    // "REANUDAR" is the first of four rows centred on 440: y 392 x 0.8.
    const auto spanish = white_span(pause, 300, 327);
    ASSERT_LT(spanish.first, spanish.second) << "the first row is drawn";

    // A step down moves the arrow to "Opciones".
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    const std::vector<uint32_t> down = draw();
    EXPECT_NE(white_span(down, 300, 327), spanish) << "the arrow left the first row";
    EXPECT_LT(white_span(down, 326, 352).first, white_span(pause, 326, 352).first)
        << "and stands before the second";

    // Language 1: "RESUME" is narrower than "REANUDAR".
    settings.language = 1;
    runtime_menu_navigate_host(RUNTIME_NAV_UP, false);
    const std::vector<uint32_t> english = draw();
    keep(english, "pause_english.png");
    const auto resume = white_span(english, 300, 327);
    EXPECT_LT(resume.second - resume.first, spanish.second - spanish.first);
    EXPECT_GT(resume.first, spanish.first);
    settings.language = 0;

    // The graphics page: wider panel (944 x 0.8 = 755 round x 384).
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false); // Opciones
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false); // Gráficos
    const std::vector<uint32_t> graphics = draw();
    keep(graphics, "graphics.png");
    EXPECT_EQ(at(graphics, 8, 300), WHITE) << "left border of the 944-unit panel";
    EXPECT_EQ(at(graphics, 4, 300), PICTURE);

    // The colours page: the title's rows on a 680-unit panel.
    runtime_menu_navigate_host(RUNTIME_NAV_BACK, false);
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false); // Colores
    const std::vector<uint32_t> colours_page = draw();
    keep(colours_page, "colores.png");
    EXPECT_EQ(at(colours_page, 113, 300), WHITE) << "left border of the 680-unit panel";
    EXPECT_EQ(at(colours_page, 109, 300), PICTURE);
    runtime_menu_navigate_host(RUNTIME_NAV_BACK, false);
    runtime_menu_navigate_host(RUNTIME_NAV_UP, false);
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false); // Gráficos again

    // Back at the root of the pause page, one more back leaves the section
    // and the page closes the menu.
    runtime_menu_navigate_host(RUNTIME_NAV_BACK, false);
    runtime_menu_navigate_host(RUNTIME_NAV_BACK, false);
    runtime_menu_navigate_host(RUNTIME_NAV_BACK, false);
    EXPECT_TRUE(runtime_menu_host_is_open());
    const std::vector<uint32_t> gone = draw();
    EXPECT_FALSE(runtime_menu_host_is_open());
    EXPECT_EQ(at(gone, 384, 118), PICTURE);
}

// The window's status lines (a state save's notice) show at the top centre
// while the menu is closed, and go with them.
TEST_F(MenuDraw, NoticeWithTheMenuClosed) {
    ASSERT_TRUE(create());
    runtime_menu_set_notice("STATE SAVED", "saves/demo.cycstate");
    draw(); // ImGui sizes a new auto-sized window in its first frame
    const std::vector<uint32_t> notice = draw();
    keep(notice, "notice.png");
    int changed_top = 0, changed_rest = 0;
    for (int y = 0; y < 720; y++)
        for (int x = 0; x < 768; x++)
            if (at(notice, x, y) != PICTURE) (y < 120 && x > 200 && x < 568 ? changed_top : changed_rest)++;
    EXPECT_GT(changed_top, 200) << "the notice at the top centre";
    EXPECT_EQ(changed_rest, 0) << "nothing else";
    EXPECT_FALSE(runtime_menu_host_is_open());
    runtime_menu_set_notice(nullptr, nullptr);
    const std::vector<uint32_t> cleared = draw();
    int left = 0;
    for (int y = 0; y < 720; y++)
        for (int x = 0; x < 768; x++) left += at(cleared, x, y) != PICTURE;
    EXPECT_EQ(left, 0);
}

TEST_F(MenuDraw, ColourPickerOfAHero) {
    ASSERT_TRUE(create());
    runtime_menu_toggle();
    RuntimeMenu *m = runtime_menu_get();
    ASSERT_TRUE(runtime_menu_enter_subsection(m, "Opciones"));
    ASSERT_TRUE(runtime_menu_enter_subsection(m, "Colores"));
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false); // "Zorbo"
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false);
    ASSERT_TRUE(runtime_menu_host_captures_input());
    const std::vector<uint32_t> picker = draw();
    keep(picker, "picker.png");
    // The 680-unit panel (544 px round x 384) and the colour field at
    // canvas (487, 282), 194 units: white at its top left, the shade's hue
    // (0xF83800's red) down its right side (below the ring that marks the
    // colour itself, at the top right), black along its bottom.
    EXPECT_EQ(at(picker, 114, 300), WHITE) << "the wider panel's left border";
    const uint32_t top_left = at(picker, (int)(487 * 0.8f) + 2, (int)(282 * 0.8f) + 2);
    EXPECT_GE(top_left >> 16 & 0xFF, 0xF0u);
    EXPECT_GE(top_left >> 8 & 0xFF, 0xF0u);
    EXPECT_GE(top_left & 0xFF, 0xF0u);
    const uint32_t right = at(picker, (int)(681 * 0.8f) - 3, (int)(322 * 0.8f));
    EXPECT_GE(right >> 16 & 0xFF, 0xA0u);
    EXPECT_LE(right >> 8 & 0xFF, 0x60u);
    EXPECT_LE(at(picker, (int)(580 * 0.8f), (int)(476 * 0.8f) - 1) >> 16 & 0xFF, 0x10u);
    // The control server's steps drive the picker: the hue row, three
    // steps right, accept stores the shades.
    runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false);
    for (int i = 0; i < 3; i++) runtime_menu_navigate_host(RUNTIME_NAV_RIGHT, false);
    const int changes = calls.changed;
    runtime_menu_navigate_host(RUNTIME_NAV_ACCEPT, false);
    EXPECT_FALSE(runtime_menu_host_captures_input());
    EXPECT_EQ(calls.changed, changes + 1);
    EXPECT_NE(calls.title_values["quarle.color.zorbo"], 0xF83800) << "the hue moved";
}

TEST_F(MenuDraw, PixelifyFontWhenItIsThere) {
    if (access(DEJAVU, R_OK) != 0) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    link_font("PixelifySans.ttf");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(create());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[quarle ui] fuente Pixelify Sans cargada\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("fuente no disponible"), std::string::npos);
    runtime_menu_toggle();
    const std::vector<uint32_t> pause = draw();
    keep(pause, "pause_dejavu.png");
    EXPECT_EQ(at(pause, 384, 118), WHITE);
}

// A text file, and a real font cut short, are no fonts: the fallback, no
// abort and (under the sanitizer build) no read past the end.
TEST_F(MenuDraw, AFileThatIsNoFontFallsBack) {
    std::string cut;
    if (FILE *dejavu = fopen(DEJAVU, "rb")) {
        char block[4096];
        const size_t n = fread(block, 1, sizeof block, dejavu);
        cut.assign(block, n);
        fclose(dejavu);
    }
    for (const std::string &bytes : {std::string("not a font at all, just some text"), cut}) {
        if (bytes.empty()) continue;
        std::filesystem::create_directories(fonts.path() / "assets/fonts");
        FILE *junk = fopen((fonts.path() / "assets/fonts/PixelifySans.ttf").c_str(), "wb");
        ASSERT_NE(junk, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), junk);
        fclose(junk);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(create());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("fuente no disponible"), std::string::npos) << log;
        runtime_menu_toggle();
        draw();
        runtime_menu_destroy();
    }
}

TEST_F(MenuDraw, FailedBackEndsLeaveNoMenu) {
    host = host_for(&settings, &colours);
    struct Case {
        bool window, renderer;
        const char *line;
    } cases[] = {
        {false, true, "cyc ui: ImGui SDL2 platform initialization failed\n"},
        {true, false, "cyc ui: ImGui SDL_Renderer2 initialization failed\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(runtime_menu_create(c.window ? window : nullptr, c.renderer ? renderer : nullptr, &host));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        runtime_menu_toggle();
        EXPECT_FALSE(runtime_menu_host_is_open());
        EXPECT_EQ(runtime_menu_navigate_host(RUNTIME_NAV_DOWN, false), RUNTIME_NAV_DOWN);
        runtime_menu_draw();
    }
    ASSERT_TRUE(create()) << "a later start works";
}

// Another console's menu has no pause page: the list window, with the
// picture dimmed around it.
bool list_value(void *, const RuntimeMenuItem *item, int *out) {
    *out = strcmp(item->id, "audio.volume") == 0 ? 70 : 1;
    return true;
}

TEST_F(MenuDraw, ListWindowForOtherConsoles) {
    RuntimeMenuDescriptor d = {};
    d.title = "Settings";
    d.system_label = "PS";
    d.platform = "ps";
    d.callbacks.get_value = list_value;
    d.capabilities = 1u << MENU_CAP_FULLSCREEN | 1u << MENU_CAP_WINDOW_SCALE |
                     1u << MENU_CAP_AUDIO_ENABLED | 1u << MENU_CAP_AUDIO_VOLUME | 1u << MENU_CAP_RESUME;
    RuntimeMenu *m = runtime_menu_from_descriptor(&d);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(runtime_menu_open_section(m, "Audio"));
    ImGuiContext *context = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL2_InitForSDLRenderer(window));
    ASSERT_TRUE(ImGui_ImplSDLRenderer_Init(renderer));
    std::vector<uint32_t> pixels(768 * 720);
    for (int frame = 0; frame < 2; frame++) {
        SDL_SetRenderDrawColor(renderer, PICTURE >> 16 & 0xFF, PICTURE >> 8 & 0xFF, PICTURE & 0xFF, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        runtime_ui_draw(m, ImVec2(0, 0), ImVec2(768, 720), nullptr, nullptr);
        ImGui::Render();
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    }
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 768 * 4), 0);
    keep(pixels, "list_window.png");
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    runtime_menu_destroy_object(m);
    // Outside the window the picture is dimmed to 105/255 of itself.
    const uint32_t dimmed = at(pixels, 4, 360);
    EXPECT_NEAR((int)(dimmed >> 16 & 0xFF), 0x20 * 105 / 255, 2);
    EXPECT_NEAR((int)(dimmed & 0xFF), 0x40 * 105 / 255, 2);
    // The window (780 x 680 at most, 24 from the edges) has its own ground.
    EXPECT_NE(at(pixels, 384, 360), PICTURE);
    EXPECT_NE(at(pixels, 384, 360), dimmed);
}

TEST(MenuPicker, Steps) {
    // Hue by 1/72 round the circle.
    EXPECT_NEAR(picker_hue_step(0, 1), 1.0f / 72, 1e-6f);
    EXPECT_NEAR(picker_hue_step(0, -1), 71.0f / 72, 1e-6f);
    float hue = 0;
    for (int i = 0; i < 72; i++) hue = picker_hue_step(hue, 1);
    EXPECT_NEAR(hue, 0, 1e-5f) << "72 steps come round";
    // Saturation and brightness by 0.05 within 0..1.
    EXPECT_NEAR(picker_unit_step(0.5f, 1), 0.55f, 1e-6f);
    EXPECT_EQ(picker_unit_step(0.98f, 1), 1.0f);
    EXPECT_EQ(picker_unit_step(0.02f, -1), 0.0f);
    EXPECT_EQ(picker_unit_step(1.0f, 1), 1.0f);
    // Rows wrap: a triple's 0..3, a single colour's 1..3.
    EXPECT_EQ(picker_row_step(3, 1, true), 0);
    EXPECT_EQ(picker_row_step(0, -1, true), 3);
    EXPECT_EQ(picker_row_step(3, 1, false), 1);
    EXPECT_EQ(picker_row_step(1, -1, false), 3);
    EXPECT_EQ(picker_row_step(0, 1, false), 2) << "a single colour has no shade row";
    // HSV and back.
    for (uint32_t rgb : {0xF83800u, 0xFFB8B0u, 0x0078F8u, 0x000000u, 0xFFFFFFu, 0x808080u}) {
        float h, s, v;
        picker_rgb_to_hsv(rgb, &h, &s, &v);
        EXPECT_EQ(picker_hsv_to_rgb(h, s, v), rgb) << std::hex << rgb;
    }
    float h, s, v;
    picker_rgb_to_hsv(0x00FF00, &h, &s, &v);
    EXPECT_NEAR(h, 1.0f / 3, 1e-6f);
    EXPECT_EQ(picker_hsv_to_rgb(0.5f, 1, 1), 0x00FFFFu);
}

} // namespace
