// The menu canvas in a windowless Dear ImGui context: text alignment on the
// canvas, adjustable rows under key presses and clicks, and disabled rows
// that never take focus.
#include <gtest/gtest.h>

#include <float.h>

#include <functional>

#include "tests/launcher/windowless_imgui.h"
#include "title/menu_canvas.h"
#include "title/menu_texts.h"

namespace {

// Key indexes of the fake back end: every ImGui key k at 10 + k.
const int KEY_LEFT = 10 + ImGuiKey_LeftArrow, KEY_RIGHT = 10 + ImGuiKey_RightArrow;

// Each test runs on a fresh ImGui context of 1920 x 1080 with no window or back end behind it.
// Input is written straight into ImGuiIO between frames, and a test reads what a row returned from
// the frame drawn after that.
class MenuCanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1920, 1080);
        ImGuiIO &io = ImGui::GetIO();
        // KEY_LEFT and KEY_RIGHT rely on this same offset of 10; change one without the other and
        // keys() would press slots that ImGui reads as some other key or none.
        for (int k = 0; k < ImGuiKey_COUNT; k++) io.KeyMap[k] = 10 + k;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        io.DeltaTime = 1.0f / 60;
    }
    void TearDown() override { ImGui::DestroyContext(); }
    // One frame with `body` inside a full-display window; the canvas is
    // the 1920 x 1080 display's: scale 1.2, origin (384, 0).
    void frame(const std::function<void(MenuCanvas &)> &body) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("canvas", nullptr, ImGuiWindowFlags_NoDecoration);
        // The fit follows from the numbers: 1080 / 1.2 is 900 units of height, and (1920 - 2 x
        // 384) / 1.2 is 960 units of width, centred. The canvas is made anew in each frame because
        // it draws into the current window's draw list.
        MenuCanvas canvas = menu_canvas_fit(0, 0, 1920, 1080, ImGui::GetWindowDrawList(), nullptr, 0);
        body(canvas);
        ImGui::End();
        ImGui::Render();
    }
    // The state holds until the next call, so a test must release the keys and draw a frame before
    // the same key can count as newly pressed.
    void keys(bool left, bool right) {
        ImGuiIO &io = ImGui::GetIO();
        io.KeysDown[KEY_LEFT] = left;
        io.KeysDown[KEY_RIGHT] = right;
    }
};

TEST_F(MenuCanvasTest, RightAlignedTextEndsAtItsX) {
    frame([](MenuCanvas &c) {
        EXPECT_FLOAT_EQ(c.scale, 1.2f);
        EXPECT_FLOAT_EQ(c.origin_x, 384.0f);
        // The window has already put its own background into this draw list; counting from here
        // leaves only the text's vertices.
        const int first_vertex = c.draw_list->VtxBuffer.Size;
        const float left = menu_canvas_text(&c, "Volumen de música:", 914, 400, 0xFFFFFFFF, 1.0f, 32);
        char shown[64];
        menu_translate_into(shown, sizeof shown, 0, "Volumen de música:");
        // Measured at the pixel size 32 x 1.2 = 38.4, then divided by the scale to get back to
        // canvas units.
        const float width = ImGui::GetFont()->CalcTextSizeA(32 * c.scale, FLT_MAX, 0, shown).x / c.scale;
        EXPECT_NEAR(left + width, 914.0f, 1e-3f);
        // No glyph reaches past canvas x 914 (one frame-buffer pixel of
        // snapping aside).
        float right = 0;
        for (int i = first_vertex; i < c.draw_list->VtxBuffer.Size; i++)
            right = c.draw_list->VtxBuffer[i].pos.x > right ? c.draw_list->VtxBuffer[i].pos.x : right;
        EXPECT_LE(right, 384 + 914 * 1.2f + 1.0f);
        // The lower bound, 1464 pixels, also fails if no vertex was added, since right would still
        // be 0.
        EXPECT_GT(right, 384 + 900 * 1.2f);
    });
}

TEST_F(MenuCanvasTest, AdjustableRowAnswersClicksAndArrows) {
    MenuRow row = {nullptr, true, true, false};
    int result = 99;
    auto draw = [&](MenuCanvas &c) {
        // The canvas is a local of frame(), so the pointer is set again in every frame, while the
        // row itself lives on and carries the focus across frames.
        row.canvas = &c;
        result = menu_option_row(&row, "VOLUMEN:", "50%", 504, false, true, 0, 588, 914, true);
    };
    frame(draw);
    EXPECT_TRUE(row.focused) << "the focus request was taken";
    EXPECT_FALSE(row.focus_request);
    EXPECT_EQ(result, 0);
    keys(true, false);
    frame(draw);
    EXPECT_EQ(result, -1);
    keys(false, false);
    frame(draw);
    EXPECT_EQ(result, 0);
    keys(true, true);
    frame(draw);
    EXPECT_EQ(result, 0) << "Left and Right together";
    keys(false, false);
    frame(draw);
    // A click on the row: press, then release over it.
    ImGuiIO &io = ImGui::GetIO();
    // Pixel (960, 604.8), the middle of the row's line. Press and release each need a frame of
    // their own, because ImGui finds clicks by comparing MouseDown between frames.
    io.MousePos = ImVec2(384 + 480 * 1.2f, 504 * 1.2f);
    frame(draw);
    io.MouseDown[0] = true;
    frame(draw);
    io.MouseDown[0] = false;
    frame(draw);
    EXPECT_EQ(result, 1) << "a click counts as Right";
    // Not adjustable: only the click.
    int plain = 99;
    // The first frame gives this row the focus, so that the Left press in the second one is really
    // aimed at it and the 0 means something.
    row.focus_request = true;
    frame([&](MenuCanvas &c) {
        row.canvas = &c;
        plain = menu_option_row(&row, "MARCO:", "NO", 568, true, true, 0, 588, 914, false);
    });
    keys(true, false);
    frame([&](MenuCanvas &c) {
        row.canvas = &c;
        plain = menu_option_row(&row, "MARCO:", "NO", 568, true, true, 0, 588, 914, false);
    });
    EXPECT_EQ(plain, 0);
}

TEST_F(MenuCanvasTest, DisabledRowNeverTakesFocus) {
    MenuRow row = {nullptr, true, true, false};
    // Both flags start as the opposite of what is expected, so a draw that never ran would fail.
    bool disabled_focused = true, enabled_focused = false;
    int disabled_result = 99;
    auto draw = [&](MenuCanvas &c) {
        row.canvas = &c;
        disabled_result = menu_option_row(&row, "VSYNC:", "SÍ", 536, true, false, 0, 588, 914, true);
        // Both rows share one MenuRow and each call overwrites focused, so it has to be read
        // before the next row is drawn.
        disabled_focused = row.focused;
        EXPECT_TRUE(row.focus_request) << "the request waits for an enabled row";
        menu_option_row(&row, "MARCO:", "NO", 568, true, true, 0, 588, 914, true);
        enabled_focused = row.focused;
    };
    frame(draw);
    EXPECT_FALSE(disabled_focused);
    EXPECT_TRUE(enabled_focused);
    EXPECT_FALSE(row.focus_request);
    keys(true, false);
    // Asked for again because the enabled row used up the first request, and draw() expects it to
    // be pending when the disabled row is done.
    row.focus_request = true;
    frame(draw);
    EXPECT_EQ(disabled_result, 0) << "a disabled row never answers";
}

TEST_F(MenuCanvasTest, ListKeepsItsFocusRow) {
    const char *const texts[] = {"1 JUGADOR", "2 JUGADORES", "OPCIONES"};
    int focus = 2;
    bool request = true;
    // Starts at a valid index, so the -1 for "no row clicked" must come from the list itself.
    int clicked = 0;
    frame([&](MenuCanvas &c) { clicked = draw_menu_list(&c, texts, 3, &focus, &request, 472, true); });
    EXPECT_EQ(clicked, -1);
    EXPECT_EQ(focus, 2);
    EXPECT_FALSE(request);
}

} // namespace
