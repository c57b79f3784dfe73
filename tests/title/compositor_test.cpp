// The picture compositor on the real picture processor, with the fixture
// cartridge: its snapshots pair and verify, its settings, its composed
// pictures against golden hashes (the PNGs land in the build folder), and
// the hero shapes it hands to the colour editor.
#include <sys/stat.h>

#include <algorithm>

#include "tests/title/compositor_fixture.h"

namespace {

TEST_F(CompositorFixture, EverySceneVerifiesItsPairsAndNeverFailsTheSelfCheck) {
    compose_set_outlines(true);
    compose_set_shadows(true, 60);
    for (uint8_t scene = 0; scene < 4; scene++) {
        SCOPED_TRACE(testing::Message() << "scene " << (int)scene);
        set_scene(scene);
        const CompositorStats before = stats();
        for (int f = 0; f < 60; f++) {
            run_frames(1);
            for (int index = 0; index < 2; index++) {
                compose_set_subframe(nullptr, index, 2);
                int w = 0, h = 0;
                ASSERT_NE(compose_frame(nullptr, &w, &h), nullptr);
            }
        }
        const CompositorStats after = stats();
        EXPECT_EQ(after.failed_checks, 0u);
        EXPECT_EQ(after.snapshots - before.snapshots, 60u);
        EXPECT_GE(after.pairs_verified - before.pairs_verified, 58u);
        EXPECT_GE(after.subframes_interpolated - before.subframes_interpolated, 58u);
    }
}

// Writes the picture for looking at, and returns its hash.
uint64_t keep_picture(const char *name, const uint32_t *pixels, int width, int height) {
    mkdir(QUARLE_GOLDEN_OUTPUT_DIR, 0755);
    const std::string file = std::string(QUARLE_GOLDEN_OUTPUT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(png_write_rgb(file.c_str(), pixels, width, height)) << file;
    return picture_hash(pixels, width, height);
}

TEST_F(CompositorFixture, ComposedPicturesMatchTheirGoldenHashes) {
    run_frames(30);
    struct Case {
        const char *name;
        bool outlines, shadows, recolour;
        unsigned index, count;
        int width;
        uint64_t hash;
    } cases[] = {
        {"console", false, false, false, 0, 1, 256, 0x01aa230c47b99135ull},
        {"outlines", true, false, false, 0, 1, 256, 0x2cee93fcc9ef86f9ull},
        {"shadows", false, true, false, 0, 1, 256, 0xa55e57c38cf69e9full},
        {"recolour", false, false, true, 0, 1, 256, 0x65b03ca908578355ull},
        {"all_2x_half", true, true, true, 1, 2, 512, 0xe0382f3f2380985dull},
        {"all_3x_third", true, true, true, 1, 3, 768, 0x2a109c2c5f38595dull},
        {"all_3x_two_thirds", true, true, true, 2, 3, 768, 0xa7bc05acf685872eull},
    };
    const uint32_t zorbo[3] = {0x20E0E0, 0x1030C0, 0xFFFF00}, velto[3] = {0xFF00FF, 0x600060, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        compose_set_outlines(c.outlines);
        compose_set_shadows(c.shadows, 60);
        hero_colors_reset();
        if (c.recolour) {
            RuntimeMenuItem z = {}, v = {}, on = {};
            z.id = "quarle.color.zorbo";
            v.id = "quarle.color.velto";
            on.id = "quarle.color.enabled";
            gamext_option_set_colors(nullptr, &z, zorbo);
            gamext_option_set_colors(nullptr, &v, velto);
            gamext_option_set_int(nullptr, &on, 1);
        }
        compose_set_subframe(nullptr, (int)c.index, c.count);
        int w = 0, h = 0;
        const uint32_t *picture = compose_frame(nullptr, &w, &h);
        if (!c.outlines && !c.shadows && !c.recolour) {
            EXPECT_EQ(picture, nullptr); // nothing to compose
            picture = compose_current_snapshot()->picture;
            w = 256;
            h = 240;
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.width * 240 / 256);
        EXPECT_EQ(compose_frame_scale(), c.width / 256);
        const uint64_t hash = keep_picture(c.name, picture, w, h);
        EXPECT_EQ(hash, c.hash) << std::hex << hash;
    }
}

TEST_F(CompositorFixture, WithNothingOnTheConsolePictureStands) {
    run_frames(5);
    for (unsigned count : {1u, 2u, 3u}) {
        compose_set_subframe(nullptr, 1, count);
        int w = -1, h = -1;
        const uint32_t *picture = compose_frame(nullptr, &w, &h);
        // At 120 and 180 FPS the sub-frames still come (uncomposed) ...
        EXPECT_EQ(picture != nullptr, count > 1);
        if (!picture) {
            EXPECT_EQ(w, 0);
        }
    }
    // ... and with interpolation off as well as every feature, nothing does.
    compose_set_interpolation(false);
    compose_set_subframe(nullptr, 1, 2);
    int w = 0, h = 0;
    EXPECT_EQ(compose_frame(nullptr, &w, &h), nullptr);
}

TEST_F(CompositorFixture, TheBackgroundColourFillsTheBackdrop) {
    compose_set_outlines(true);
    run_frames(5);
    const int sky = 2 * 256 + 2; // top left: nothing there but the backdrop
    struct Case {
        uint32_t rgb, shown;
    } cases[] = {{0x102030, 0xFF102030}, {0xFF102030, 0xFF102030}, {0x00FF00, 0xFF00FF00}};
    for (const Case &c : cases) {
        compose_set_background(c.rgb);
        int w = 0, h = 0;
        const uint32_t *picture = compose_frame(nullptr, &w, &h);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture[sky], c.shown);
    }
}

TEST_F(CompositorFixture, AShadowIntensityOf150IsStoredAs100) {
    compose_set_background(0xFFFFFF);
    run_frames(5);
    // Each picture's colours, for the two settings.
    auto colours = [](uint32_t intensity) {
        compose_set_shadows(true, intensity);
        int w = 0, h = 0;
        const uint32_t *picture = compose_frame(nullptr, &w, &h);
        return picture ? std::vector<uint32_t>(picture, picture + w * h) : std::vector<uint32_t>();
    };
    const std::vector<uint32_t> at150 = colours(150), at100 = colours(100), at50 = colours(50);
    ASSERT_FALSE(at150.empty());
    EXPECT_EQ(at150, at100);
    EXPECT_NE(at150, at50);
    // Factors 256 - 100 x 150 / 60 = 6 and 256 - 100 x 82 / 60 = 120 for the
    // playfield's shadow, 58 and 150 for the sprites', on white (255 x f / 256).
    for (uint32_t colour : {0xFF050505u, 0xFF777777u, 0xFF393939u, 0xFF959595u})
        EXPECT_NE(std::find(at150.begin(), at150.end(), colour), at150.end()) << std::hex << colour;
}

TEST_F(CompositorFixture, APictureNewerThanTheSnapshotGetsNoOutlines) {
    compose_set_outlines(true);
    run_frames(5);
    int w = 0, h = 0;
    EXPECT_NE(compose_frame(nullptr, &w, &h), nullptr);
    game_ext_state_loaded(); // the picture serial moves on
    EXPECT_EQ(compose_frame(nullptr, &w, &h), nullptr);
    run_frames(1);
    EXPECT_NE(compose_frame(nullptr, &w, &h), nullptr);
}

TEST_F(CompositorFixture, AfterAStateLoadOrASwitchTheNextSnapshotCannotPair) {
    run_frames(3);
    struct Step {
        const char *what;
        void (*before)(void);
        uint32_t verified_next, verified_after;
    } steps[] = {
        {"nothing", [] {}, 1, 1},
        {"a state load", [] { game_ext_state_loaded(); }, 0, 1},
        {"interpolation off and on", [] {
             compose_set_interpolation(false);
             compose_set_interpolation(true);
         }, 0, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        const uint32_t start = stats().pairs_verified;
        run_frames(1);
        EXPECT_EQ(stats().pairs_verified - start, step.verified_next);
        run_frames(1);
        EXPECT_EQ(stats().pairs_verified - start, step.verified_next + step.verified_after);
    }
    // With interpolation off nothing is paired at all.
    compose_set_interpolation(false);
    const CompositorStats off = stats();
    run_frames(3);
    EXPECT_EQ(stats().pairs_verified, off.pairs_verified);
    EXPECT_EQ(stats().snapshots, off.snapshots + 3);
}

TEST_F(CompositorFixture, AMoveOf13PixelsFallsBackWithoutFailingTheCheck) {
    compose_set_subframe(nullptr, 1, 2);
    const uint16_t step = fixture_object(9, 3); // the vertical mover: 12 px a frame
    struct Case {
        uint8_t pixels;
        bool pairs;
    } cases[] = {{12, true}, {13, false}, {12, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.pixels);
        // Its direction flips at the ends of its range: keep the sign.
        const bool up = host_peek_byte(step) >= 0x80;
        host_poke_byte(step, up ? (uint8_t)-c.pixels : c.pixels);
        run_frames(2); // the page built with the new step, then the frame it drew
        const CompositorStats before = stats();
        run_frames(4);
        int w = 0, h = 0;
        compose_frame(nullptr, &w, &h);
        const CompositorStats after = stats();
        EXPECT_EQ(after.pairs_verified - before.pairs_verified >= 3, c.pairs);
        EXPECT_EQ(after.fallbacks - before.fallbacks, c.pairs ? 0u : 1u);
        EXPECT_EQ(after.failed_checks, 0u);
    }
}

TEST_F(CompositorFixture, TheHeroesShapesReachTheColourEditor) {
    RuntimeMenuItem zorbo = {}, velto = {};
    zorbo.id = "quarle.color.zorbo";
    velto.id = "quarle.color.velto";
    struct Case {
        uint8_t scene;
        int height;
    } cases[] = {{0, 16}, {FIXTURE_SCENE_TALL, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE((int)c.scene);
        set_scene(c.scene);
        run_frames(3);
        HeroSprite sprite = {};
        ASSERT_EQ(gamext_option_get_sprite(nullptr, &zorbo, &sprite), 1);
        EXPECT_EQ(sprite.width, 16);
        EXPECT_EQ(sprite.height, c.height);
        // The ring's top row, from its two upper tiles, at stride 32.
        const uint8_t top[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
        EXPECT_EQ(memcmp(sprite.pixels, top, 16), 0);
        EXPECT_EQ(memcmp(sprite.pixels + 32 * (c.height - 1), top, 16), 0); // flipped below
        EXPECT_EQ(sprite.pixels[32 + 2], 1); // row 1: "00122222 22222100"
        EXPECT_EQ(sprite.pixels[32 + 3], 2);
        EXPECT_EQ(sprite.pixels[16], 0);     // nothing past the width
        ASSERT_EQ(gamext_option_get_sprite(nullptr, &velto, &sprite), 1);
        EXPECT_EQ(sprite.width, 16);
        EXPECT_EQ(sprite.height, c.height);
        EXPECT_EQ(sprite.pixels[0], 3); // the F's corner, unflipped at the top left
        EXPECT_EQ(sprite.pixels[15], 3); // and flipped across at the top right
    }
}

} // namespace
