// The sub-frame re-draw's rules as tables over the fixture cartridge's own
// snapshots, copied and changed where a case needs it, and the class masks
// built from its class map.
#include "tests/title/compositor_fixture.h"
#include "host/presentation_layers.h"
#include "title/compositor_internal.h"

namespace {

// The fixture's objects and their OAM slots (tests/title/fixture).
enum { ZORBO_CLASS = 1, RUNNER_CLASS = 8 };
enum { RUNNER_SLOT = 20, NINTH_SLOT = 16, BEHIND_SLOT = 17, UNDER_SLOT = 19 };

class Subframe : public CompositorFixture {
  protected:
    void SetUp() override {
        CompositorFixture::SetUp();
        run_frames(20);
        current = snapshot_copy(compose_current_snapshot());
        ahead = snapshot_copy(compose_look_ahead_snapshot());
        ASSERT_TRUE(current->valid && current->picture_verified && ahead->valid);
    }
    const uint32_t *draw(unsigned index, unsigned count, int *w = nullptr, int *h = nullptr) {
        int width = 0, height = 0;
        const uint32_t *p = compose_subframe(current.get(), ahead.get(), index, count, &width, &height);
        if (w) *w = width;
        if (h) *h = height;
        return p;
    }
    // A copy of the picture of sub-frame index/count.
    std::vector<uint32_t> picture(unsigned index, unsigned count) {
        int w = 0, h = 0;
        const uint32_t *p = draw(index, count, &w, &h);
        EXPECT_NE(p, nullptr);
        return p ? std::vector<uint32_t>(p, p + (size_t)w * h) : std::vector<uint32_t>();
    }
    // Moves the look-ahead anchor of a class by (dx, dy) from the current one.
    void look_ahead_move(int c, int dx, int dy) const {
        ahead->class_x[c] = (int16_t)((current->class_x[c] + dx) & 255);
        ahead->class_y[c] = (int16_t)(current->class_y[c] + dy);
    }
    // Hides every slot of a class on both sides (the anchors stay: the
    // other classes keep their moves).
    void hide_class(int c) {
        for (SubframeSnapshot *s : {current.get(), ahead.get()})
            for (int slot = 0; slot < 64; slot++)
                if (s->slot_class[slot] == c) s->oam[slot * 4] = 0xF0;
    }
    // Forces the re-draw at index 0 (the console picture would stand in).
    void force_redraw() { current->picture_verified = 0; }
    std::unique_ptr<SubframeSnapshot> current, ahead;
};

TEST_F(Subframe, IndexZeroIsThePlainPictureAndTheConsolePictureItselfWhenNothingIsAdded) {
    for (unsigned count : {1u, 2u, 3u}) {
        SCOPED_TRACE(count);
        int w = 0, h = 0;
        EXPECT_EQ(draw(0, count, &w, &h), current->picture);
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 240);
    }
    // The re-draw gives the same picture.
    force_redraw();
    const std::vector<uint32_t> redrawn = picture(0, 3);
    EXPECT_TRUE(std::equal(redrawn.begin(), redrawn.end(), current->picture));
}

TEST_F(Subframe, WhatRefusesAPair) {
    struct Case {
        const char *what;
        void (*change)(SubframeSnapshot *current, SubframeSnapshot *ahead);
        unsigned index, count;
        bool drawn;
    } cases[] = {
        {"as taken", [](SubframeSnapshot *, SubframeSnapshot *) {}, 1, 2, true},
        {"index equal to the count", [](SubframeSnapshot *, SubframeSnapshot *) {}, 2, 2, true},
        {"index past the count", [](SubframeSnapshot *, SubframeSnapshot *) {}, 3, 2, false},
        {"a count of 4", [](SubframeSnapshot *, SubframeSnapshot *) {}, 1, 4, false},
        {"a count of 0", [](SubframeSnapshot *, SubframeSnapshot *) {}, 0, 0, false},
        {"other pairing keys", [](SubframeSnapshot *, SubframeSnapshot *a) { a->pairing_key ^= 1; },
         1, 2, false},
        {"the current side not valid", [](SubframeSnapshot *c, SubframeSnapshot *) { c->valid = 0; },
         0, 1, false},
        {"the look-ahead side not valid",
         [](SubframeSnapshot *, SubframeSnapshot *a) { a->valid = 0; }, 0, 1, false},
        {"a class only ahead",
         [](SubframeSnapshot *c, SubframeSnapshot *) {
             for (int slot = 0; slot < 64; slot++)
                 if (c->slot_class[slot] == ZORBO_CLASS) c->oam[slot * 4] = 0xF0;
         },
         0, 1, false},
        {"a class with no anchor", [](SubframeSnapshot *, SubframeSnapshot *a) { a->class_known[3] = 0; },
         0, 1, false},
        // Classes past 32 count as 0, which is never matched.
        {"a slot class of 40", [](SubframeSnapshot *c, SubframeSnapshot *) { c->slot_class[9] = 40; },
         1, 2, true},
    };
    const std::unique_ptr<SubframeSnapshot> base_current = snapshot_copy(current.get()),
                                            base_ahead = snapshot_copy(ahead.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        *current = *base_current;
        *ahead = *base_ahead;
        c.change(current.get(), ahead.get());
        int w = -1, h = -1;
        EXPECT_EQ(draw(c.index, c.count, &w, &h) != nullptr, c.drawn);
        if (!c.drawn) {
            EXPECT_EQ(w, 0);
            EXPECT_EQ(h, 0);
        }
    }
    int w = 0;
    EXPECT_EQ(compose_subframe(nullptr, ahead.get(), 0, 1, &w, &w), nullptr);
    EXPECT_EQ(compose_subframe(current.get(), ahead.get(), 0, 1, nullptr, &w), nullptr);
}

TEST_F(Subframe, AClassMovesUpTo12PixelsAndXWrapsButYDoesNot) {
    struct Case {
        int cx, cy, ax, ay; // anchors: current, then ahead
        bool matched;
        int dx, dy;
    } cases[] = {
        {100, 50, 112, 50, true, 12, 0},   {100, 50, 113, 50, false, 0, 0},
        {100, 50, 88, 50, true, -12, 0},   {100, 50, 87, 50, false, 0, 0},
        {100, 50, 100, 62, true, 0, 12},   {100, 50, 100, 63, false, 0, 0},
        {100, 50, 100, 37, false, 0, 0},   {250, 50, 4, 50, true, 10, 0},
        {4, 50, 250, 50, true, -10, 0},    {0, 50, 128, 50, false, 0, 0},
        {100, 5, 100, 235, false, 0, 0},   {100, 230, 100, 238, true, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " -> " << c.ax << "," << c.ay);
        current->class_x[ZORBO_CLASS] = (int16_t)c.cx;
        current->class_y[ZORBO_CLASS] = (int16_t)c.cy;
        ahead->class_x[ZORBO_CLASS] = (int16_t)c.ax;
        ahead->class_y[ZORBO_CLASS] = (int16_t)c.ay;
        // Every other class stays where it is.
        for (int k = 2; k < SUBFRAME_CLASSES; k++) {
            ahead->class_x[k] = current->class_x[k];
            ahead->class_y[k] = current->class_y[k];
        }
        int dx[SUBFRAME_CLASSES], dy[SUBFRAME_CLASSES];
        EXPECT_EQ(subframe_match_classes(current.get(), ahead.get(), dx, dy), c.matched);
        if (c.matched) {
            EXPECT_EQ(dx[ZORBO_CLASS], c.dx);
            EXPECT_EQ(dy[ZORBO_CLASS], c.dy);
            EXPECT_EQ(dx[0], 0);
        }
    }
}

// Where the pixels of `moved` differ from `still`.
std::vector<size_t> differences(const std::vector<uint32_t> &moved,
                                const std::vector<uint32_t> &still) {
    std::vector<size_t> out;
    for (size_t i = 0; i < moved.size(); i++)
        if (moved[i] != still[i]) out.push_back(i);
    return out;
}

TEST_F(Subframe, AMovingClassIsDrawnPartOfTheWay) {
    // Zorbo alone moves (by 6, 3); without Zorbo the picture is what lies
    // behind, so the differences are Zorbo's pixels.
    for (int k = 0; k < SUBFRAME_CLASSES; k++) look_ahead_move(k, 0, 0);
    struct Case {
        unsigned index, count;
        int shift_x, shift_y; // in output pixels
    } cases[] = {{1, 2, 6, 3}, {2, 2, 12, 6}, {1, 3, 6, 3}, {2, 3, 12, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "/" << c.count);
        const int width = 256 * (int)c.count;
        look_ahead_move(ZORBO_CLASS, 0, 0);
        const std::vector<uint32_t> still = picture(c.index, c.count);
        look_ahead_move(ZORBO_CLASS, 6, 3);
        const std::vector<uint32_t> moved = picture(c.index, c.count);
        const std::unique_ptr<SubframeSnapshot> keep_current = snapshot_copy(current.get()),
                                                keep_ahead = snapshot_copy(ahead.get());
        hide_class(ZORBO_CLASS);
        const std::vector<uint32_t> without = picture(c.index, c.count);
        *current = *keep_current;
        *ahead = *keep_ahead;
        const std::vector<size_t> hero = differences(still, without);
        ASSERT_GT(hero.size(), 100u);
        for (size_t p : hero) {
            const size_t q = p + (size_t)c.shift_y * width + c.shift_x;
            ASSERT_EQ(moved[q], still[p]) << "output pixel " << p % width << "," << p / width;
        }
    }
}

TEST_F(Subframe, ASpritePastTheRightEdgeIsClippedWhileItsOriginWraps) {
    // The runner's two sprites: slot 20 at X, slot 21 at X + 8.
    struct Case {
        int x, ahead_x;
        int drawn_from; // the 2x output column slot 20 starts at, sub-frame 1 of 2
    } cases[] = {{250, 4, 510}, {254, 10, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        for (int k = 0; k < SUBFRAME_CLASSES; k++) look_ahead_move(k, 0, 0);
        const uint8_t y = current->oam[RUNNER_SLOT * 4];
        current->oam[RUNNER_SLOT * 4 + 3] = (uint8_t)c.x;
        current->oam[(RUNNER_SLOT + 1) * 4 + 3] = (uint8_t)(c.x + 8);
        subframe_set_anchors(current.get());
        look_ahead_move(RUNNER_CLASS, (c.ahead_x - c.x) & 255, 0);
        const std::vector<uint32_t> with = picture(1, 2);
        const std::unique_ptr<SubframeSnapshot> keep_current = snapshot_copy(current.get()),
                                                keep_ahead = snapshot_copy(ahead.get());
        hide_class(RUNNER_CLASS);
        const std::vector<uint32_t> without = picture(1, 2);
        *current = *keep_current;
        *ahead = *keep_ahead;
        // The arrow's row 3 is opaque from its first column on.
        const int row = 2 * (y + 1 + 3);
        auto drawn = [&](int column) { return with[row * 512 + column] != without[row * 512 + column]; };
        EXPECT_TRUE(drawn(c.drawn_from));
        EXPECT_TRUE(drawn(c.drawn_from + 1));
        if (c.drawn_from == 510) {
            // Columns 512 on are clipped, not wrapped to the left edge; slot
            // 21 (flipped, its first column clear) starts at 2 x 2 + 10.
            for (int column = 0; column < 16; column++) EXPECT_FALSE(drawn(column)) << column;
            EXPECT_TRUE(drawn(16));
        } else {
            for (int column = 500; column < 512; column++) EXPECT_FALSE(drawn(column)) << column;
        }
    }
}

TEST_F(Subframe, TheNinthSpriteOfALineLosesItsRow) {
    force_redraw();
    const uint8_t *ninth = current->oam + NINTH_SLOT * 4;
    const int at = (ninth[0] + 2) * 256 + ninth[3] + 1; // inside its box, an opaque pixel
    const std::vector<uint32_t> eight = picture(0, 1);
    EXPECT_EQ(eight[at], current->background[at]);
    // With one of the eight before it gone it shows.
    current->oam[8 * 4] = 0xF0;
    ahead->oam[8 * 4] = 0xF0;
    const std::vector<uint32_t> shown = picture(0, 1);
    EXPECT_NE(shown[at], current->background[at]);
    EXPECT_EQ(shown[at], current->palette[16 + (ninth[2] & 3) * 4 + 2]); // the box's colour 2
}

TEST_F(Subframe, ABehindSpriteOverTheGroundShowsTheGroundAndHidesLaterSprites) {
    force_redraw();
    const uint8_t *behind = current->oam + BEHIND_SLOT * 4, *under = current->oam + UNDER_SLOT * 4;
    ASSERT_EQ(behind[2] & 0x20, 0x20);
    ASSERT_EQ(under[2] & 0x20, 0);
    const int line = 209, column = 66; // both sprites opaque, the ground below
    ASSERT_NE(current->bg_opaque[line * 256 + column], 0);
    const std::vector<uint32_t> drawn = picture(0, 1);
    EXPECT_EQ(drawn[line * 256 + column], current->background[line * 256 + column]);
    // Without the behind sprite the later one is in front there.
    current->oam[BEHIND_SLOT * 4] = 0xF0;
    ahead->oam[BEHIND_SLOT * 4] = 0xF0;
    const std::vector<uint32_t> alone = picture(0, 1);
    EXPECT_NE(alone[line * 256 + column], current->background[line * 256 + column]);
}

TEST_F(Subframe, TheClassMasksRingEachClassAndFillItsHoles) {
    uint8_t classes[64];
    for (int slot = 0; slot < 64; slot++) classes[slot] = (uint8_t)sprite_class_get(slot);
    std::vector<uint8_t> holes(SUBFRAME_PIXELS, 9), ring(SUBFRAME_PIXELS, 9);
    build_class_masks(nullptr, classes, nullptr, holes.data(), ring.data());
    EXPECT_EQ(std::count(holes.begin(), holes.end(), 0), SUBFRAME_PIXELS);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), 0), SUBFRAME_PIXELS);
    build_class_masks(sprite_class_table(), classes, nullptr, holes.data(), ring.data());
    struct Case {
        const char *what;
        int slot, dx, dy; // a pixel from the slot's top left
        uint8_t hole, ring;
    } cases[] = {
        {"Zorbo's ring encloses its middle", 0, 8, 8, 1, 0},
        {"next to Zorbo's outer edge", 0, 3, -1, 0, 1},
        // The box's hole is next to its pixels: ring there too.
        {"in a box of two sprites 24 wide", 14, 3, 3, 4, 1},
        {"in a box of six sprites 88 wide", 8, 3, 3, 0, 1},
        {"beside a box", 14, -1, 3, 0, 1},
    };
    const uint8_t *oam = hw_oam();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int p = (oam[c.slot * 4] + 1 + c.dy) * 256 + oam[c.slot * 4 + 3] + c.dx;
        EXPECT_EQ(holes[p], c.hole);
        EXPECT_EQ(ring[p], c.ring);
    }
}

} // namespace
