// The frame geometry as pure tables: where a picture fits, the frame's
// rectangles and border width, and the shaded frame's quads.
#include <gtest/gtest.h>

#include "host/frame_geometry.h"

// Beside FrameRect, where the test macros find them.
static bool operator==(const FrameRect &a, const FrameRect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

static std::ostream &operator<<(std::ostream &out, const FrameRect &r) {
    return out << "{" << r.x << "," << r.y << "," << r.w << "," << r.h << "}";
}

namespace {

TEST(FrameGeometry, FitRect) {
    struct Case {
        FrameRect area;
        int pw, ph;
        bool integer;
        FrameRect expected;
    };
    const Case cases[] = {
        // A wide area: three whole multiples fill the height.
        {{0, 0, 1280, 720}, 256, 240, true, {256, 0, 768, 720}},
        {{0, 0, 1280, 720}, 256, 240, false, {256, 0, 768, 720}},
        // Two whole multiples, or scaled to the height (746.67 truncated).
        {{0, 0, 1000, 700}, 256, 240, true, {244, 110, 512, 480}},
        {{0, 0, 1000, 700}, 256, 240, false, {127, 0, 746, 700}},
        // A tall area at an offset: the width limits; the odd pixel goes down.
        {{10, 20, 300, 600}, 256, 240, true, {32, 200, 256, 240}},
        {{10, 20, 300, 600}, 256, 240, false, {10, 179, 300, 281}},
        // No whole multiple fits: scaled even with integer set.
        {{0, 0, 200, 100}, 256, 240, true, {47, 0, 106, 100}},
        // Empty areas and pictures give size 0 at the area's place.
        {{5, 6, 0, 10}, 256, 240, true, {5, 6, 0, 0}},
        {{5, 6, 10, 10}, 0, 240, false, {5, 6, 0, 0}},
        // At least 1 x 1.
        {{0, 0, 1, 1}, 256, 240, false, {0, 0, 1, 1}},
        // A widescreen picture.
        {{0, 0, 1920, 1080}, 426, 240, true, {108, 60, 426 * 4, 960}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fit_rect(c.area, c.pw, c.ph, c.integer), c.expected)
            << c.area << " " << c.pw << "x" << c.ph << (c.integer ? " integer" : "");
}

TEST(FrameGeometry, BorderFit) {
    struct Case {
        int ow, oh, mode;
        FrameRect outer;
        int width;
    };
    const Case cases[] = {
        // 768 x 720 at x 256; base min(359, 8) = 8, plus 720 / 29 = 24.
        {1280, 720, FRAME_MODE_CABINET, {256, 0, 768, 720}, 32},
        {1280, 720, FRAME_MODE_CLASSIC, {256, 0, 768, 720}, 8},
        {1280, 720, FRAME_MODE_OFF, {256, 0, 768, 720}, 8},
        {256, 240, FRAME_MODE_PIXEL, {0, 0, 256, 240}, 3 + 8},
        // A tall output: the width limits, centred vertically.
        {300, 600, FRAME_MODE_METAL, {0, 159, 300, 281}, 3 + 9},
        // Tiny outputs: at least one pixel of border, none below 3 pixels.
        {20, 20, FRAME_MODE_CABINET, {0, 1, 20, 18}, 1},
        {2, 2, FRAME_MODE_CABINET, {0, 0, 2, 1}, 0},
        // Half the rectangle at most.
        {5, 5, FRAME_MODE_CABINET, {0, 0, 5, 4}, 1},
    };
    for (const Case &c : cases) {
        const FrameBorder b = frame_border_fit(c.ow, c.oh, 256, 240, c.mode);
        EXPECT_EQ(b.outer, c.outer) << c.ow << "x" << c.oh << " mode " << c.mode;
        EXPECT_EQ(b.width, c.width) << c.ow << "x" << c.oh << " mode " << c.mode;
        const FrameRect inner = {c.outer.x + c.width, c.outer.y + c.width, c.outer.w - 2 * c.width,
                                 c.outer.h - 2 * c.width};
        EXPECT_EQ(b.inner, inner) << c.ow << "x" << c.oh << " mode " << c.mode;
    }
    const FrameBorder empty = frame_border_fit(0, 720, 256, 240, FRAME_MODE_CABINET);
    EXPECT_EQ(empty.outer, (FrameRect{0, 0, 0, 0}));
    EXPECT_EQ(empty.width, 0);
}

TEST(FrameGeometry, Shade) {
    // (255 x 66 + 5 x 190) / 256 = 69, (176 x 66 + 6 x 190) / 256 = 49,
    // (43 x 66 + 7 x 190) / 256 = 16.
    EXPECT_EQ(frame_shade(0xFFB02B, 66, 0x050607), 0x453110u);
    EXPECT_EQ(frame_shade(0x123456, 256, 0xFFFFFF), 0x123456u);
    EXPECT_EQ(frame_shade(0x123456, 0, 0xABCDEF), 0xABCDEFu);
}

TEST(FrameGeometry, RingOrder) {
    BorderQuadList list = {};
    const uint32_t colours[4] = {1, 2, 3, 4};
    frame_ring_append(&list, {0, 0, 100, 50}, {10, 10, 80, 30}, colours);
    ASSERT_EQ(list.count, 4);
    const BorderPoint top[4] = {{0, 0}, {100, 0}, {90, 10}, {10, 10}};
    const BorderPoint left[4] = {{0, 50}, {0, 0}, {10, 10}, {10, 40}};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(list.quads[0].corners[k].x, top[k].x);
        EXPECT_EQ(list.quads[0].corners[k].y, top[k].y);
        EXPECT_EQ(list.quads[3].corners[k].x, left[k].x);
        EXPECT_EQ(list.quads[3].corners[k].y, left[k].y);
    }
    for (int q = 0; q < 4; q++) EXPECT_EQ(list.quads[q].colour, colours[q]);
    // A full list takes no more.
    for (int i = 0; i < 10; i++) frame_ring_append(&list, {0, 0, 9, 9}, {1, 1, 7, 7}, colours);
    EXPECT_EQ(list.count, BORDER_QUAD_CAPACITY);
}

TEST(FrameGeometry, ShadedQuads) {
    const uint32_t c = 0xFFB02B;
    const FrameBorder b = frame_border_fit(1280, 720, 256, 240, FRAME_MODE_CABINET); // m 32, e 3
    BorderQuadList list;

    // Gabinete: three rings, no corner decoration. Ring 1 is the colour
    // itself from the outer edge to 32 / 4 = 8 pixels in.
    frame_border_quads(&list, &b, FRAME_MODE_CABINET, c);
    ASSERT_EQ(list.count, 12);
    for (int side = 0; side < 4; side++) EXPECT_EQ(list.quads[side].colour, c);
    EXPECT_EQ(list.quads[0].corners[2].x, 256 + 768 - 8);
    EXPECT_EQ(list.quads[0].corners[2].y, 8);
    EXPECT_EQ(list.quads[4].colour, 0x453110u); // top of ring 2
    EXPECT_EQ(list.quads[8].colour, frame_shade(0x453110, 163, 0x010204));
    // Ring 2 ends 32 - 3 pixels in, ring 3 at the inner rectangle.
    EXPECT_EQ(list.quads[4].corners[3].y, 29);
    EXPECT_EQ(list.quads[8].corners[3].y, 32);

    // Pixelado: 12 ring quads and three bars per corner in ring 3's colour;
    // the top-left corner's bars start 3e in, 3e down, widest first.
    frame_border_quads(&list, &b, FRAME_MODE_PIXEL, c);
    ASSERT_EQ(list.count, 24);
    const BorderQuad &bar = list.quads[12];
    EXPECT_EQ(bar.colour, list.quads[8].colour);
    EXPECT_EQ(bar.corners[0].x, 256 + 9);
    EXPECT_EQ(bar.corners[0].y, 9);
    EXPECT_EQ(bar.corners[2].x - bar.corners[0].x, 9);
    EXPECT_EQ(bar.corners[2].y - bar.corners[0].y, 3);
    EXPECT_EQ(list.quads[14].corners[2].x - list.quads[14].corners[0].x, 3);
    // The bottom-right corner's bars end 3e from the right edge.
    EXPECT_EQ(list.quads[21].corners[1].x, 256 + 768 - 9);
    EXPECT_EQ(list.quads[21].corners[0].y, 720 - 12);

    // Metálico: four rectangles per corner, a stud centred m / 2 in.
    frame_border_quads(&list, &b, FRAME_MODE_METAL, c);
    ASSERT_EQ(list.count, 28);
    const BorderQuad &body = list.quads[13];
    EXPECT_EQ(body.corners[0].x, 256 + 16 - 6);
    EXPECT_EQ(body.corners[2].x, 256 + 16 + 6);
    EXPECT_EQ(body.corners[0].y, 16 - 3);
    EXPECT_EQ(list.quads[1].colour, list.quads[3].colour); // left and right alike
    EXPECT_NE(list.quads[0].colour, list.quads[2].colour);  // lit from above

    // Corner decorations need a border of 7; shaded rings need 5.
    FrameBorder narrow = b;
    narrow.width = 6;
    frame_border_quads(&list, &narrow, FRAME_MODE_PIXEL, c);
    EXPECT_EQ(list.count, 12);
    narrow.width = 4;
    frame_border_quads(&list, &narrow, FRAME_MODE_PIXEL, c);
    EXPECT_EQ(list.count, 0);
    // Modes without shaded rings draw nothing here (the flat ring is the
    // caller's).
    frame_border_quads(&list, &b, FRAME_MODE_CLASSIC, c);
    EXPECT_EQ(list.count, 0);
    frame_border_quads(&list, &b, FRAME_MODE_OFF, c);
    EXPECT_EQ(list.count, 0);
}

} // namespace
