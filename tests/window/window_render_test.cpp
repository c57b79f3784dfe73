// Rendering probes on SDL's software renderer (dummy video driver): what
// render_frame puts into the output, read back pixel by pixel.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

#include <SDL.h>

#include "console/machine.h"
#include "host/frame_geometry.h"
#include "host/game_extension.h"
#include "host/game_window.h"
#include "host/settings.h"
#include "host/window_render.h"

namespace {

// The title's picture for the probes.
struct TestPicture {
    std::vector<uint32_t> pixels;
    int width = 256, height = 240, scale = 0;
};
TestPicture picture;

const uint32_t *picture_slot(void *, int *w, int *h) {
    *w = picture.width;
    *h = picture.height;
    return picture.pixels.empty() ? nullptr : picture.pixels.data();
}
int scale_slot(void *) {
    return picture.scale;
}

class RenderProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        settings_defaults(host_settings());
        extension = {};
        extension.picture = picture_slot;
        game_ext_use(&extension);
        fill(0xFF808080);
    }
    void TearDown() override {
        close();
        game_ext_use(nullptr);
        game_window()->shared = false;
        hw_zapper_port(0);
        SDL_Quit();
    }
    void fill(uint32_t argb, int width = 256, int height = 240) {
        picture.width = width;
        picture.height = height;
        picture.pixels.assign((size_t)width * height, argb);
    }
    void open(int width, int height) {
        close();
        window = SDL_CreateWindow("probe", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        GameWindowState *w = game_window();
        w->window = window;
        w->renderer = renderer;
        w->ui_shot_pending = false;
        render_reset();
        // The probe's window keeps its size.
        render_set_applied_size(host_settings()->window_scale, 256, 240);
        out_w = width;
        out_h = height;
    }
    void close() {
        render_release();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        renderer = nullptr;
        window = nullptr;
        game_window()->window = nullptr;
        game_window()->renderer = nullptr;
    }
    // One frame after the settings changed, read back whole.
    void draw(bool menu_open = false) {
        apply_display_settings();
        render_frame(menu_open);
        pixels.assign((size_t)out_w * out_h, 0);
        render_output_view();
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       out_w * 4),
                  0)
            << SDL_GetError();
        render_restore_view();
    }
    uint32_t at(int x, int y) const { return pixels[(size_t)y * out_w + x] & 0xFFFFFF; }

    GameExtension extension;
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    int out_w = 0, out_h = 0;
    std::vector<uint32_t> pixels;
};

TEST_F(RenderProbe, ShadedFrameRings) {
    open(1280, 720); // outer 768 x 720 at x 256, border 32: rings 0-8, 8-29, 29-32
    HostSettings *s = host_settings();
    const uint32_t c = s->frame_color;
    struct Case {
        int mode;
        uint32_t top1, top2, left2, bottom1;
    };
    const Case cases[] = {
        {FRAME_MODE_CABINET, c, frame_shade(c, 66, 0x050607), frame_shade(c, 78, 0x070A0C), c},
        {FRAME_MODE_PIXEL, frame_shade(c, 168, 0xFFFFFF), frame_shade(c, 101, 0x040910),
         frame_shade(c, 101, 0x040910), frame_shade(c, 168, 0xFFFFFF)},
        {FRAME_MODE_METAL, frame_shade(c, 156, 0xF4F9FF), frame_shade(c, 194, 0x7C8791),
         frame_shade(c, 175, 0x121C25), frame_shade(c, 148, 0x0A1117)},
    };
    for (const Case &k : cases) {
        s->frame_mode = k.mode;
        draw();
        EXPECT_EQ(at(640, 2), k.top1) << "mode " << k.mode;
        EXPECT_EQ(at(640, 18), k.top2) << "mode " << k.mode;
        EXPECT_EQ(at(256 + 18, 360), k.left2) << "mode " << k.mode;
        EXPECT_EQ(at(640, 717), k.bottom1) << "mode " << k.mode;
        // Ring 3 is a shade of its own; the picture fills the inner
        // rectangle, whole multiples in it: 2 x (512 x 480) centred.
        EXPECT_NE(at(640, 30), k.top2) << "mode " << k.mode;
        EXPECT_EQ(at(640, 360), 0x808080u) << "mode " << k.mode;
        EXPECT_EQ(at(100, 360), 0u) << "mode " << k.mode;
    }
}

TEST_F(RenderProbe, FlatFrame) {
    HostSettings *s = host_settings();
    s->frame_color = 0x2040C0;
    // Mode 1 outside the shared-window start: no frame at all.
    open(1280, 720);
    s->frame_mode = FRAME_MODE_CLASSIC;
    draw();
    EXPECT_EQ(at(256 + 4, 360), 0x808080u);
    // In the shared start: a flat ring of the base width (8) in FrameColor.
    game_window()->shared = true;
    draw();
    EXPECT_EQ(at(256 + 4, 360), 0x2040C0u);
    EXPECT_EQ(at(640, 4), 0x2040C0u);
    EXPECT_NE(at(256 + 12, 360), 0x2040C0u);
    game_window()->shared = false;
    // A shaded mode whose border is below 5 pixels (3 at 64 x 60) falls
    // back to the flat ring.
    open(64, 60);
    s->frame_mode = FRAME_MODE_METAL;
    draw();
    EXPECT_EQ(at(1, 30), 0x2040C0u);
    EXPECT_EQ(at(32, 1), 0x2040C0u);
    EXPECT_EQ(at(32, 30), 0x808080u);
}

// The output rows darkened by the scanline filter over a white picture.
std::vector<int> dark_rows(const std::vector<uint32_t> &pixels, int width, int height, int x) {
    std::vector<int> rows;
    for (int y = 0; y < height; y++)
        if ((pixels[(size_t)y * width + x] & 0xFF) < 0xFF) rows.push_back(y);
    return rows;
}

TEST_F(RenderProbe, ScanlineBands) {
    HostSettings *s = host_settings();
    fill(0xFFFFFFFF);
    game_window()->shared = true; // enhanced presentation without a frame
    s->visual_filter = 2;
    s->scanline_intensity = 100;
    struct Case {
        int lines, band;
    };
    for (const Case &k : {Case{480, 1}, Case{720, 1}, Case{1440, 2}}) {
        open(k.lines * 256 / 240, k.lines);
        draw();
        const std::vector<int> rows = dark_rows(pixels, out_w, out_h, out_w / 2);
        ASSERT_EQ((int)rows.size(), 240 * k.band) << k.lines << " lines";
        const int pitch = k.lines / 240;
        for (int line = 0; line < 240; line++)
            for (int b = 0; b < k.band; b++)
                EXPECT_EQ(rows[(size_t)(line * k.band + b)], (line + 1) * pitch - k.band + b)
                    << k.lines << " lines, picture line " << line;
        // Intensity 100 is alpha 153: white becomes 102.
        EXPECT_EQ(at(out_w / 2, rows[0]), 0x666666u);
    }
}

TEST_F(RenderProbe, GridNeedsTwiceTheWidth) {
    HostSettings *s = host_settings();
    fill(0xFFFFFFFF);
    s->frame_mode = FRAME_MODE_OFF;
    s->integer_scale = 0;
    game_window()->shared = true;
    s->visual_filter = 1;
    s->grid_intensity = 35; // alpha 54: white becomes 201
    open(512, 480);
    draw();
    EXPECT_EQ(at(2, 1), 0xC9C9C9u);
    EXPECT_EQ(at(1, 2), 0xC9C9C9u);
    EXPECT_EQ(at(1, 1), 0xFFFFFFu);
    open(511, 480);
    draw();
    for (int x = 0; x < 8; x++) EXPECT_EQ(at(x, 240), 0xFFFFFFu) << x;
}

// How far an output row of black and white seams is from pure black and
// white: the sum over its pixels of the distance to the nearer of the two.
int blur(const std::vector<uint32_t> &pixels, int width, int y) {
    int sum = 0;
    for (int x = 0; x < width; x++) {
        const int v = (int)(pixels[(size_t)y * width + x] & 0xFF);
        sum += v < 255 - v ? v : 255 - v;
    }
    return sum;
}

TEST_F(RenderProbe, SharpFilterChoice) {
    HostSettings *s = host_settings();
    // Black and white columns, a seam every 4 pixels.
    fill(0xFF000000);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 256; x++)
            if (x / 4 % 2) picture.pixels[(size_t)y * 256 + x] = 0xFFFFFFFF;
    s->frame_mode = FRAME_MODE_OFF;
    game_window()->shared = true;
    s->visual_filter = 4;
    // A whole multiple: nearest sampling, no blend at all.
    open(768, 720);
    draw();
    EXPECT_EQ(blur(pixels, out_w, 360), 0);
    // 2.5 times: linear scaling of the doubled picture in the sharp texture
    // blends each seam over about one output pixel, far less than plain
    // linear scaling does (measured: 0x17 and 0xE5 at a seam against 0x4B
    // and 0xB1).
    s->integer_scale = 0;
    open(640, 600);
    draw();
    const int sharp = blur(pixels, out_w, 300);
    s->visual_filter = 0;
    s->linear_filter = 1;
    draw();
    const int linear = blur(pixels, out_w, 300);
    EXPECT_GT(sharp, 0);
    EXPECT_LT(sharp * 2, linear);
}

TEST_F(RenderProbe, CrosshairAndFpsLineHideUnderTheMenu) {
    HostSettings *s = host_settings();
    s->show_fps = 1;
    GameWindowState *w = game_window();
    w->nes_rate = 60;
    w->screen_rate = 60;
    ASSERT_TRUE(hw_zapper_port(2));
    w->zapper_from_server = true;
    hw_zapper_aim(100, 100, false);
    open(256, 240);
    s->window_scale = 1;
    draw(false);
    EXPECT_EQ(at(100, 100), 0xFFFFFFu); // the crosshair's centre
    EXPECT_EQ(at(96, 100), 0xFFFFFFu);
    EXPECT_EQ(at(95, 100), 0u); // its black outline
    // "NES 60  FPS 60": 14 characters from x = (256 - 56) / 2 = 100. The N's
    // left column lit at rows 2-6, its shadow one pixel right and down where
    // the N itself leaves a gap.
    for (int y = 2; y <= 6; y++) EXPECT_EQ(at(100, y), 0xEBEBEBu) << y;
    EXPECT_EQ(at(101, 4), 0u);
    draw(true);
    EXPECT_EQ(at(100, 100), 0x808080u);
    for (int y = 2; y <= 7; y++) EXPECT_EQ(at(100, y), 0x808080u) << y;
    EXPECT_EQ(at(101, 4), 0x808080u);
    w->zapper_from_server = false;
}

TEST_F(RenderProbe, Text3x5) {
    fill(0xFF000000);
    open(256, 240);
    host_settings()->window_scale = 1;
    draw();
    draw_text3x5(10, 20, "A1", 255, 0, 0);
    pixels.assign((size_t)out_w * out_h, 0);
    render_output_view();
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), out_w * 4);
    render_restore_view();
    // 'A' rows 010 101 111 101 101, then '1' four pixels on: 010 110 010 010 111.
    const char *expected[5] = {".#.  .#.", "#.#  ##.", "###  .#.", "#.#  .#.", "#.#  ###"};
    for (int j = 0; j < 5; j++)
        for (int col = 0; col < 8; col++) {
            const char want = expected[j][col];
            if (want == ' ') continue;
            const int x = col < 3 ? 10 + col : 14 + (col - 5);
            EXPECT_EQ(at(x, 20 + j), want == '#' ? 0xFF0000u : 0u) << "row " << j << " col " << col;
        }
}

TEST_F(RenderProbe, PictureDivisor) {
    extension.scale = scale_slot;
    open(768, 720);
    struct Case {
        int width, height, scale, logical_w, logical_h;
    };
    const Case cases[] = {
        {512, 480, 2, 256, 240}, // a picture at twice its logical size
        {501, 480, 2, 501, 480}, // not a multiple: divisor 1
        {256, 240, 9, 256, 240}, // outside 1..8: divisor 1
        {864, 240, 1, 864, 240}, // widescreen
    };
    for (const Case &k : cases) {
        fill(0xFF808080, k.width, k.height);
        picture.scale = k.scale;
        render_frame(false);
        int lw = 0, lh = 0;
        render_logical_size(&lw, &lh);
        EXPECT_EQ(lw, k.logical_w) << k.width << "x" << k.height << " scale " << k.scale;
        EXPECT_EQ(lh, k.logical_h) << k.width << "x" << k.height << " scale " << k.scale;
        EXPECT_FALSE(render_native_picture());
    }
    // Empty or larger than 8192: the machine's own picture.
    fill(0xFF808080, 8193, 2);
    render_frame(false);
    EXPECT_TRUE(render_native_picture());
    picture.pixels.clear();
    render_frame(false);
    EXPECT_TRUE(render_native_picture());
}

} // namespace
