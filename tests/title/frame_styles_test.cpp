// The launcher picture's fit, border and overlay: golden values of the fit
// and the border quads of the shaded styles, and what the border and the
// overlay put on a windowless Dear ImGui draw list.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/gl_texture.h"
#include "tests/launcher/windowless_imgui.h"
#include "title/frame_styles.h"

namespace {

// A 100 x 100 outer rectangle with a border of b.
PictureFit square(int b) {
    return {0, 0, 100, 100, b, b, 100 - 2 * b, 100 - 2 * b, b};
}

struct Rect {
    int x0, y0, x1, y1;
    uint32_t colour;
};

// An axis-aligned quad as the rectangle it covers.
Rect rect_of(const BorderQuad &q) {
    return {q.corners[0].x, q.corners[0].y, q.corners[2].x, q.corners[2].y, q.colour};
}

// Quads first.. of the list are the rectangles.
void expect_rects(const BorderQuadList &list, int first, const Rect *rects, int count) {
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        const Rect r = rect_of(list.quads[first + i]);
        EXPECT_EQ(r.x0, rects[i].x0);
        EXPECT_EQ(r.y0, rects[i].y0);
        EXPECT_EQ(r.x1, rects[i].x1);
        EXPECT_EQ(r.y1, rects[i].y1);
        EXPECT_EQ(r.colour, rects[i].colour);
    }
}

TEST(FrameStyles, FitOf1280x720) {
    const PictureFit fit = fit_game_picture(1280, 720, 256, 240);
    EXPECT_EQ(fit.x, 256);
    EXPECT_EQ(fit.y, 0);
    EXPECT_EQ(fit.w, 768);
    EXPECT_EQ(fit.h, 720);
    EXPECT_EQ(fit.thickness, 8);
    EXPECT_EQ(fit.inner_x, 264);
    EXPECT_EQ(fit.inner_w, 752);
    // The shaded styles add a twenty-ninth of the height: 8 + 24.
    EXPECT_EQ(fit_game_picture_styled(1280, 720, 256, 240, 3).thickness, 32);
    EXPECT_EQ(fit_game_picture_styled(1280, 720, 256, 240, 1).thickness, 8);
    const PictureFit empty = fit_game_picture(0, 720, 256, 240);
    EXPECT_EQ(empty.w, 0);
    EXPECT_EQ(empty.thickness, 0);
}

TEST(FrameStyles, QuadCountsOfTheShadedStyles) {
    struct Case {
        int style, b, quads;
    } cases[] = {
        {2, 4, 0},  {2, 5, 12}, {2, 7, 12}, {2, 20, 12}, // the cabinet has no ornaments
        {3, 5, 12}, {3, 7, 24}, {3, 20, 24},             // three bars at each corner
        {4, 5, 12}, {4, 7, 28}, {4, 20, 28},             // a rivet of four pieces
        {1, 20, 0}, {0, 20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " b " << c.b);
        BorderQuadList list;
        const PictureFit fit = square(c.b);
        build_border_quads(&fit, c.style, 0x808080, &list);
        EXPECT_EQ(list.count, c.quads);
    }
}

TEST(FrameStyles, CabinetRingsAtTwenty) {
    // d 2, f 5: rings 0..5, 5..18, 18..20.
    BorderQuadList list;
    const PictureFit fit = square(20);
    build_border_quads(&fit, 2, 0x808080, &list);
    ASSERT_EQ(list.count, 12);
    const BorderQuad &top = list.quads[0];
    const BorderPoint expected[4] = {{0, 0}, {100, 0}, {95, 5}, {5, 5}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(top.corners[i].x, expected[i].x);
        EXPECT_EQ(top.corners[i].y, expected[i].y);
    }
    for (int s = 0; s < 4; s++) EXPECT_EQ(list.quads[s].colour, 0x808080u);
    EXPECT_EQ(list.quads[4].colour, 0x242526u) << "mix(F, (5,6,7), 66)";
    EXPECT_EQ(list.quads[4].corners[0].x, 5);
    EXPECT_EQ(list.quads[4].corners[2].x, 82);
    EXPECT_EQ(list.quads[4].corners[2].y, 18);
    EXPECT_EQ(list.quads[8].colour, 0x171819u) << "mixed again with (1,2,4) at 163";
    EXPECT_EQ(list.quads[8].corners[3].x, 20);
    EXPECT_EQ(list.quads[8].corners[3].y, 20);
}

TEST(FrameStyles, PixelBarsAtSeven) {
    BorderQuadList list;
    const PictureFit fit = square(7);
    build_border_quads(&fit, 3, 0x808080, &list);
    ASSERT_EQ(list.count, 24);
    const uint32_t bar = 0xA9B6BE; // mix(F, (213,238,255), 130)
    const Rect bars[12] = {
        {3, 3, 6, 4, bar},    {3, 4, 5, 5, bar},    {3, 5, 4, 6, bar},    // top left
        {94, 3, 97, 4, bar},  {95, 4, 97, 5, bar},  {96, 5, 97, 6, bar},  // top right
        {3, 96, 6, 97, bar},  {3, 95, 5, 96, bar},  {3, 94, 4, 95, bar},  // bottom left
        {94, 96, 97, 97, bar}, {95, 95, 97, 96, bar}, {96, 94, 97, 95, bar}, // bottom right
    };
    expect_rects(list, 12, bars, 12);
}

TEST(FrameStyles, MetalRivetsAtTwenty) {
    BorderQuadList list;
    const PictureFit fit = square(20);
    build_border_quads(&fit, 4, 0x808080, &list);
    ASSERT_EQ(list.count, 28);
    // Top left, centred on (10, 10) with d 2: cap, body, foot, then shade.
    const Rect rivet[4] = {{8, 6, 12, 8, 0xBDC5CA},
                           {6, 8, 14, 12, 0x9CA2A7},
                           {8, 12, 12, 14, 0x9CA2A7},
                           {8, 10, 12, 12, 0x212324}};
    expect_rects(list, 12, rivet, 4);
    // Bottom right, centred on (90, 90).
    EXPECT_EQ(rect_of(list.quads[24 + 1]).x0, 86);
    EXPECT_EQ(rect_of(list.quads[24 + 1]).y1, 92);
}

TEST(FrameStyles, OverlayAlpha) {
    const int cases[][2] = {{50, 77}, {1, 2}, {0, 0}, {-4, 0}, {99, 151}, {100, 153}, {250, 153}};
    for (const auto &c : cases) EXPECT_EQ(filter_overlay_alpha(c[0]), c[1]) << c[0];
}

class FrameDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        windowless_imgui_create(1280, 720);
        ImGui::NewFrame();
        list = ImGui::GetForegroundDrawList();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    // Rectangles of the list's vertices (four per rectangle).
    std::vector<ImDrawVert> vertices() const {
        return std::vector<ImDrawVert>(list->VtxBuffer.begin(), list->VtxBuffer.end());
    }
    std::vector<ImDrawCallback> callbacks() const {
        std::vector<ImDrawCallback> out;
        for (const ImDrawCmd &cmd : list->CmdBuffer)
            if (cmd.UserCallback) out.push_back(cmd.UserCallback);
        return out;
    }
    ImDrawList *list = nullptr;
};

TEST_F(FrameDrawing, ThinCabinetIsTheFlatRing) {
    // Style 2 with thickness 4 draws four opaque rectangles in the colour.
    const PictureFit fit = {256, 0, 768, 720, 260, 4, 760, 712, 4};
    draw_game_border(list, ImVec2(0, 0), 1, &fit, 2, 0x123456);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 16u);
    for (const ImDrawVert &p : v) EXPECT_EQ(p.col, IM_COL32(0x12, 0x34, 0x56, 255));
    // Top: (256, 0)..(1024, 4); right: (1020, 4)..(1024, 716).
    EXPECT_EQ(v[0].pos.x, 256);
    EXPECT_EQ(v[2].pos.x, 1024);
    EXPECT_EQ(v[2].pos.y, 4);
    EXPECT_EQ(v[12].pos.x, 1020);
    EXPECT_EQ(v[14].pos.y, 716);
}

TEST_F(FrameDrawing, BorderPointsFollowTheViewportAndScale) {
    const PictureFit fit = square(20);
    const ImDrawListFlags flags = list->Flags;
    ASSERT_TRUE(flags & ImDrawListFlags_AntiAliasedFill);
    draw_game_border(list, ImVec2(10, 20), 2, &fit, 3, 0x808080);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 24u * 4) << "no feathered edges: four vertices a quad";
    EXPECT_EQ(v[1].pos.x, 100 / 2 + 10);
    EXPECT_EQ(v[1].pos.y, 20);
    EXPECT_EQ(list->Flags, flags) << "the list's flags are restored";
    // Thickness 0: nothing.
    const int before = list->VtxBuffer.Size;
    PictureFit none = fit;
    none.thickness = 0;
    draw_game_border(list, ImVec2(0, 0), 1, &none, 3, 0x808080);
    EXPECT_EQ(list->VtxBuffer.Size, before);
}

TEST_F(FrameDrawing, GridLinesWithoutAMask) {
    // 512 x 480 over 256 x 240: a grid (2 x 2 pixels a cell), no CRT mask
    // (that needs 768 columns).
    draw_game_filter_overlay(list, ImVec2(0, 0), 1, 0, 0, 512, 480, 256, 240, 1, 50);
    const auto v = vertices();
    ASSERT_EQ(v.size(), (255u + 239u) * 4);
    for (const ImDrawVert &p : v) EXPECT_EQ(p.col, IM_COL32(0, 0, 0, 77));
    EXPECT_EQ(v[0].pos.x, 2);
    EXPECT_EQ(v[2].pos.x, 3) << "one pixel wide";
    EXPECT_EQ(v[255 * 4].pos.y, 2);
    list->VtxBuffer.clear();
    draw_game_filter_overlay(list, ImVec2(0, 0), 1, 0, 0, 512, 480, 256, 240, 3, 50);
    EXPECT_TRUE(callbacks().empty()) << "no CRT mask under 768 columns";
    EXPECT_EQ(list->VtxBuffer.Size, 240 * 4) << "the scanlines only";
    EXPECT_EQ(list->VtxBuffer[0].col, IM_COL32(0, 0, 0, 57)) << "3a / 4";
    // Too small for a grid: nothing.
    list->VtxBuffer.clear();
    draw_game_filter_overlay(list, ImVec2(0, 0), 1, 0, 0, 511, 480, 256, 240, 1, 50);
    EXPECT_EQ(list->VtxBuffer.Size, 0);
}

TEST_F(FrameDrawing, CrtMaskMultipliesColumns) {
    draw_game_filter_overlay(list, ImVec2(0, 0), 1, 0, 0, 768, 720, 256, 240, 3, 40);
    const auto cb = callbacks();
    ASSERT_EQ(cb.size(), 2u);
    EXPECT_EQ(cb[0], (ImDrawCallback)zel_gl_blend_multiply);
    EXPECT_EQ(cb[1], ImDrawCallback_ResetRenderState);
    const auto v = vertices();
    ASSERT_EQ(v.size(), (240u + 768u) * 4);
    // Scanline bands: rows 3 pixels high, bands 1 pixel at each row's foot.
    EXPECT_EQ(v[0].pos.y, 2);
    EXPECT_EQ(v[2].pos.y, 3);
    // Columns: (255, 215, 215), (215, 255, 215), (215, 215, 255), ...
    const ImDrawVert *columns = &v[240 * 4];
    EXPECT_EQ(columns[0].col, IM_COL32(255, 215, 215, 255));
    EXPECT_EQ(columns[4].col, IM_COL32(215, 255, 215, 255));
    EXPECT_EQ(columns[8].col, IM_COL32(215, 215, 255, 255));
    EXPECT_EQ(columns[12].col, IM_COL32(255, 215, 215, 255));
    EXPECT_EQ(columns[4].pos.x, 1);
    // Scanlines taller rows: a band a third of the row.
    list->VtxBuffer.clear();
    list->CmdBuffer.resize(1);
    draw_game_filter_overlay(list, ImVec2(0, 0), 1, 0, 0, 256 * 6, 240 * 6, 256, 240, 2, 100);
    EXPECT_EQ(list->VtxBuffer[0].pos.y, 4);
    EXPECT_EQ(list->VtxBuffer[2].pos.y, 6);
    EXPECT_EQ(list->VtxBuffer[0].col, IM_COL32(0, 0, 0, 153));
}

} // namespace
