// The compositor's fixture cartridge on the whole console in process, with
// the title's hook table around every frame as the game window calls it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/game_extension.h"
#include "host/png_writer.h"
#include "tests/title/title_machine.h"
#include "title/compositor.h"
#include "title/hero_colors.h"
#include "title/subframe.h"

enum : uint16_t {
    FIXTURE_SCENE = 0x00F0, // bit 0 8x16 sprites, bit 1 sprites hidden left
    FIXTURE_OBJECTS = 0x0300,
};
enum { FIXTURE_SCENE_TALL = 1, FIXTURE_SCENE_LEFT_CLIP = 2 };

// Object n's record byte.
inline uint16_t fixture_object(int n, int offset) {
    return (uint16_t)(FIXTURE_OBJECTS + 32 * n + offset);
}

class CompositorFixture : public InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        compose_set_outlines(false);
        compose_set_shadows(false, 0);
        compose_set_background(0x191919);
        hero_colors_reset();
        ASSERT_TRUE(power_on_image(QUARLE_COMPOSITOR_FIXTURE));
        stderr_of([] { ASSERT_TRUE(game_ext_start()); });
        compose_set_subframe(nullptr, 0, 1);
        run_frames(4); // the cartridge's start: two vertical blanks, then its NMIs
    }
    void TearDown() override {
        compose_set_outlines(false);
        compose_set_shadows(false, 0);
        compose_set_interpolation(true);
        hero_colors_reset();
        InTempFolder::TearDown();
    }
    static void run_frames(int count) {
        for (int i = 0; i < count; i++) {
            game_ext_pre_frame();
            run_frame();
            game_ext_post_frame();
        }
    }
    static void set_scene(uint8_t scene) { host_poke_byte(FIXTURE_SCENE, scene); }
    static CompositorStats stats() {
        CompositorStats s;
        compose_get_stats(&s);
        return s;
    }
};

// A copy of a snapshot that a test may change.
inline std::unique_ptr<SubframeSnapshot> snapshot_copy(const SubframeSnapshot *s) {
    std::unique_ptr<SubframeSnapshot> copy(new SubframeSnapshot);
    *copy = *s;
    return copy;
}

// FNV-1a 64 over the picture's bytes.
inline uint64_t picture_hash(const uint32_t *pixels, int width, int height) {
    uint64_t h = 0xCBF29CE484222325ull;
    const uint8_t *bytes = (const uint8_t *)pixels;
    for (size_t i = 0; i < (size_t)width * height * 4; i++) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}
