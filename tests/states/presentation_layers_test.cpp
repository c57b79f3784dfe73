// The presentation layers on the whole console: output widths and their
// deferral, the widescreen frame, sprite classes, the background layer with
// its state section, and both picture-processor stepping paths carrying the
// layers alike.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "console/palette.h"
#include "console/ppu.h"
#include "host/game_extension.h"
#include "host/presentation_layers.h"
#include "tests/states/state_machine.h"

namespace {

// The details of the ring's video events, oldest first.
std::vector<std::string> video_events(void) {
    std::vector<std::string> out;
    FILE *file = tmpfile();
    // The ring is dumped as text, so it passes through a temporary file and is read back line by
    // line.
    event_ring_dump(file, 0, 0xFFFFFFFFu);
    rewind(file);
    char line[256];
    while (fgets(line, sizeof line, file)) {
        const char *at = strstr(line, " video ");
        if (line[0] == '#' || !at) continue;
        // " video " is seven characters long, so at + 7 is where the detail begins, such as
        // "width=854 mode=3 drawable=0".
        std::string detail = at + 7;
        if (!detail.empty() && detail.back() == '\n') detail.pop_back();
        out.push_back(detail);
    }
    fclose(file);
    return out;
}

void power_on_demo(void) {
    // ASSERT_TRUE returns from the function it stands in, which must therefore be void.
    ASSERT_TRUE(load_test_rom(QUARLE_DEMO_ROM));
    power_on(false);
}

TEST(PresentWidth, EachModeGivesItsWidth) {
    struct Case {
        int mode, drawable_width, drawable_height, width;
    } cases[] = {
        {PRESENT_MODE_STOCK, 1920, 1080, 256}, {PRESENT_MODE_16_9, 0, 0, 426},
        {PRESENT_MODE_21_9, 0, 0, 560},        {PRESENT_MODE_32_9, 0, 0, 854},
        {PRESENT_MODE_FIT, 1920, 1080, 426},   {PRESENT_MODE_FIT, 3440, 1440, 574},
        {PRESENT_MODE_FIT, 0, 0, 256},         {PRESENT_MODE_FIT, -5, 700, 256},
        {PRESENT_MODE_FIT, 1280, 1024, 300},   {PRESENT_MODE_FIT, 480, 1000, 256},
        {PRESENT_MODE_FIT, 10000, 100, 854},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " " << c.drawable_width << "x" << c.drawable_height);
        // Starting from stock, the drawable is set outside fit mode, so the width checked below
        // comes from the switch of mode.
        present_set_width_mode(PRESENT_MODE_STOCK);
        present_set_drawable(c.drawable_width, c.drawable_height);
        present_set_width_mode(c.mode);
        EXPECT_EQ(present_width(), c.width);
        EXPECT_EQ(present_width_mode(), c.mode);
        // An even width splits into equal margins: 426 leaves 85 columns on each side, and the
        // picture starts at column 85.
        EXPECT_EQ(present_side_margin(), (c.width - 256) / 2);
        EXPECT_EQ(present_picture_x(100), (c.width - 256) / 2);
    }
    present_set_width_mode(7); // ignored
    EXPECT_EQ(present_width_mode(), PRESENT_MODE_FIT);
    // In fit mode a new drawable applies at once.
    present_set_drawable(1920, 1080);
    EXPECT_EQ(present_width(), 426);
    EXPECT_STREQ(present_width_mode_name(PRESENT_MODE_21_9), "21:9");
}

TEST(PresentWidth, DeferredChangesWaitForTheFrameAndGiveOneEvent) {
    // Stock is set before the ring is emptied, so that an event from this change cannot be counted
    // below.
    present_set_width_mode(PRESENT_MODE_STOCK);
    event_ring_reset();
    present_defer_width_changes();
    present_set_width_mode(PRESENT_MODE_16_9);
    present_set_width_mode(PRESENT_MODE_21_9);
    present_set_width_mode(PRESENT_MODE_32_9);
    EXPECT_EQ(present_width(), 256);
    EXPECT_TRUE(video_events().empty());
    EXPECT_TRUE(present_apply_pending_width());
    EXPECT_EQ(present_width(), 854);
    EXPECT_EQ(video_events(), std::vector<std::string>{"width=854 mode=3 drawable=0"});
    // The first apply used up the pending change, so a second one has nothing to do.
    EXPECT_FALSE(present_apply_pending_width());

    // Changes that end where they began give nothing.
    present_set_width_mode(PRESENT_MODE_16_9);
    present_set_width_mode(PRESENT_MODE_32_9);
    EXPECT_FALSE(present_apply_pending_width());
    EXPECT_EQ(video_events().size(), 1u);

    // The drawable is set while the mode is still 32:9, and the later switch to fit uses it.
    present_set_drawable(3440, 1440);
    present_set_width_mode(PRESENT_MODE_FIT);
    EXPECT_TRUE(present_apply_pending_width());
    EXPECT_EQ(video_events().back(), "width=574 mode=4 drawable=3440");
}

// Whether or not width changes wait for the frame.
void set_mode(int mode) {
    // With deferral on, the mode alone leaves the old width standing until the apply; with it off,
    // the apply finds nothing pending.
    present_set_width_mode(mode);
    present_apply_pending_width();
}

TEST(PresentComposition, TheWidescreenFrameIsThePictureCentredOnBlack) {
    power_on_demo();
    run_frames(40);
    set_mode(PRESENT_MODE_STOCK);
    PresentStats before, after;
    present_stats(&before);
    int width = 0, height = 0;
    const uint32_t *stock = present_widescreen_frame(&width, &height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(memcmp(stock, hw_frame_rgb(), 256 * 240 * 4), 0);
    present_widescreen_frame(&width, &height); // the same picture again
    present_stats(&after);
    // The counters run on across tests, so differences are compared. Two calls for one picture add
    // a single build.
    EXPECT_EQ(after.stock, before.stock + 1);

    set_mode(PRESENT_MODE_16_9);
    const uint32_t *wide = present_widescreen_frame(&width, &height);
    ASSERT_EQ(width, 426);
    const std::vector<uint32_t> picture(hw_frame_rgb(), hw_frame_rgb() + 256 * 240);
    for (int y = 0; y < 240; y += 17) {
        for (int x = 0; x < 426; x++) {
            // The picture covers columns 85 to 340, since 85 + 256 = 341; the rest is opaque
            // black.
            const uint32_t expected = x < 85 || x >= 341 ? 0xFF000000u : picture[y * 256 + x - 85];
            ASSERT_EQ(wide[y * 426 + x], expected) << x << "," << y;
        }
    }
    // Rebuilt only for a new picture serial or a new width.
    uint16_t *frame = ppu_frame();
    // The pixel is changed behind the layer's back: the next call must still return the old
    // colour, until game_ext_post_frame makes the picture count as new.
    frame[0] = (uint16_t)(frame[0] ^ 0x3F);
    EXPECT_EQ(present_widescreen_frame(&width, &height)[85], picture[0]);
    game_ext_post_frame();
    EXPECT_EQ(present_widescreen_frame(&width, &height)[85], hw_frame_rgb()[0]);
    EXPECT_NE(hw_frame_rgb()[0], picture[0]);
    set_mode(PRESENT_MODE_21_9);
    present_widescreen_frame(&width, &height);
    EXPECT_EQ(width, 560);
    present_stats(&after);
    // Three builds: the first at 16:9, the one after game_ext_post_frame, and the one at 21:9. The
    // call straight after the pixel edit reused the older frame.
    EXPECT_EQ(after.centred, before.centred + 3);
    EXPECT_EQ(after.composed, 0u);
    EXPECT_FALSE(present_composer_installed());
    set_mode(PRESENT_MODE_STOCK);
}

std::vector<int> classified_slots;
int class_of_slot(int slot, const uint8_t *oam, void *) {
    classified_slots.push_back(slot);
    // 70 lies outside the classes that are kept, and the test below reads it back as 0; other
    // slots get twice their number, so slot 2 gets 4.
    return oam[3] == 0x70 ? 70 : slot * 2;
}

TEST(SpriteClasses, TheFourthByteOfASlotClassifiesIt) {
    power_on_demo();
    sprite_class_set_callback(class_of_slot, nullptr);
    const auto store = [](uint8_t address, uint8_t value) {
        // A write to 0x2004 moves the sprite address on, so each store sets the address afresh. A
        // slot has four bytes: address 11 is 2 * 4 + 3.
        ppu_register_write(0x2003, address);
        ppu_register_write(0x2004, value);
    };
    store(7, 0x70);  // slot 1, byte 3: class 70 is none
    store(11, 0x20); // slot 2, byte 3
    EXPECT_EQ(classified_slots, (std::vector<int>{1, 2}));
    EXPECT_EQ(sprite_class_get(1), 0);
    EXPECT_EQ(sprite_class_get(2), 4);
    store(8, 0x33); // slot 2, byte 0: unclassified again, no call
    EXPECT_EQ(sprite_class_get(2), 0);
    EXPECT_EQ(classified_slots.size(), 2u);
    EXPECT_EQ(sprite_class_get(64), 0);
    EXPECT_NE(sprite_class_table(), nullptr);
    // Slot 2 gets a class again first, so the 0 read afterwards shows that removing the callback
    // clears it.
    store(11, 0x20);
    sprite_class_set_callback(nullptr, nullptr);
    EXPECT_EQ(sprite_class_get(2), 0);
    EXPECT_EQ(sprite_class_table(), nullptr);
}

const uint8_t *background_section(const std::vector<uint8_t> &image, uint32_t *size) {
    StateImage parts(image);
    for (const StateImage::Section &s : parts.sections) {
        if (s.tag == tag("MOD ") && strcmp((const char *)s.data.data(), "cyc.background") == 0) {
            // Static, so that the returned pointer outlives the local image; the next section
            // found overwrites the bytes. The first 64 bytes of the section hold its name and are
            // left out.
            static std::vector<uint8_t> data;
            data.assign(s.data.begin() + 64, s.data.end());
            *size = (uint32_t)data.size();
            return data.data();
        }
    }
    return nullptr;
}

TEST(BackgroundLayer, ItShowsTheBackgroundBehindTheSprites) {
    power_on_demo();
    background_layer_enable(true);
    sprite_class_set_callback([](int slot, const uint8_t *, void *) { return slot; }, nullptr);
    run_frames(90);
    const uint16_t *layer = background_layer_values();
    const uint8_t *plane = sprite_class_table();
    ASSERT_NE(layer, nullptr);
    const uint16_t *frame = ppu_frame();
    int sprite_pixels = 0;
    for (int i = 0; i < 256 * 240; i++) {
        if (plane[i]) {
            sprite_pixels++;
        } else {
            // Where no classed sprite shows, layer and frame must agree in the nine bits that
            // index the palette. Under a sprite the layer holds the hidden background, so those
            // pixels are counted instead.
            ASSERT_EQ(layer[i], frame[i] & 0x1FF) << "pixel " << i;
        }
    }
    // Without a single sprite pixel the comparison would say nothing about what lies behind
    // sprites.
    EXPECT_GT(sprite_pixels, 0);
    std::vector<uint32_t> argb(256 * 240);
    ASSERT_TRUE(background_layer_read_argb(argb.data()));
    EXPECT_EQ(argb[0], nes_palette[layer[0] & 0x1FF]);
    background_layer_enable(true); // switching on clears
    EXPECT_EQ(background_layer_values()[0], 0);
    background_layer_enable(false);
    EXPECT_FALSE(background_layer_read_argb(argb.data()));
    sprite_class_set_callback(nullptr, nullptr);
}

TEST(BackgroundLayer, ItsStateSectionEitherWay) {
    power_on_demo();
    background_layer_enable(true);
    run_frames(60);
    const std::vector<uint16_t> saved(background_layer_values(), background_layer_values() + 61440);
    const std::vector<uint8_t> with_layer = build_image();
    uint32_t size = 0;
    const uint8_t *section = background_section(with_layer, &size);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(size, (uint32_t)BACKGROUND_STATE_SIZE);
    EXPECT_EQ(memcmp(section, "BG01", 4), 0);

    background_layer_enable(false);
    const std::vector<uint8_t> without_layer = build_image();
    // With the layer off the section is still written, with its name and no data. The full section
    // is looked up first, so the static vector already has storage and its pointer is not null
    // here.
    ASSERT_NE(background_section(without_layer, &size), nullptr);
    EXPECT_EQ(size, 0u);

    // Layer off: a whole section is ignored.
    EXPECT_EQ(apply_image(with_layer), "");
    EXPECT_EQ(background_layer_values(), nullptr);
    // Layer on: an empty section clears it, a whole one fills it.
    background_layer_enable(true);
    // A few frames draw into the layer, so that the clearing by the empty section can be seen.
    run_frames(3);
    EXPECT_EQ(apply_image(without_layer), "");
    EXPECT_EQ(std::vector<uint16_t>(background_layer_values(), background_layer_values() + 61440),
              std::vector<uint16_t>(61440, 0));
    // Slot 0 gets class 9 through its byte 3, so that the load has a class to clear.
    sprite_class_set_callback([](int, const uint8_t *, void *) { return 9; }, nullptr);
    ppu_register_write(0x2003, 3);
    ppu_register_write(0x2004, 0x01);
    ASSERT_EQ(sprite_class_get(0), 9);
    EXPECT_EQ(apply_image(with_layer), "");
    EXPECT_EQ(std::vector<uint16_t>(background_layer_values(), background_layer_values() + 61440),
              saved);
    EXPECT_EQ(sprite_class_get(0), 0) << "a load clears the sprite classes";
    sprite_class_set_callback(nullptr, nullptr);

    // A damaged section is refused whichever way the layer is.
    for (size_t damage : {(size_t)0, (size_t)8 + 2 * 1000 + 1}) {
        StateImage parts(with_layer);
        for (StateImage::Section &s : parts.sections)
            if (s.tag == tag("MOD ") && strcmp((const char *)s.data.data(), "cyc.background") == 0)
                s.data[64 + damage] = 0xFF;
        // Even with the layer off, when a whole section would be ignored, the damaged one must
        // stop the load.
        for (bool on : {true, false}) {
            background_layer_enable(on);
            EXPECT_EQ(apply_image(parts.bytes()),
                      "mod state 'cyc.background' is incompatible; nothing loaded");
        }
    }
    background_layer_enable(false);
}

// Both stepping paths fill the layers alike.
std::vector<uint64_t> layered_run(bool full_path) {
    // EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(load_test_rom(QUARLE_DEMO_ROM));
    ppu_force_full_path(full_path);
    power_on(false, 1);
    background_layer_enable(true);
    // The remainder keeps each class below 70: slot 13 gives 65, and slot 14 gives 0, which is no
    // class.
    sprite_class_set_callback([](int slot, const uint8_t *, void *) { return slot * 5 % 70; },
                              nullptr);
    std::vector<uint64_t> hashes;
    for (int f = 0; f < 120; f++) {
        frame_input((uint32_t)f);
        run_frame();
        uint64_t h = hw_state_hash();
        const uint16_t *layer = background_layer_values();
        const uint8_t *plane = sprite_class_table();
        // The hash starts from the machine's state and takes in each pixel of both layers in
        // order, so a difference in any of the three changes the frame's value, barring a
        // collision. Unsigned overflow simply wraps.
        for (int i = 0; i < 256 * 240; i++) h = (h * 131 + layer[i]) * 131 + plane[i];
        hashes.push_back(h);
    }
    // These settings outlive the function, so they are put back for the second run and for later
    // tests.
    ppu_force_full_path(false);
    sprite_class_set_callback(nullptr, nullptr);
    background_layer_enable(false);
    return hashes;
}

TEST(BackgroundLayer, TheSteppingPathsFillTheLayersAlike) {
    const std::vector<uint64_t> normal = layered_run(false);
    const std::vector<uint64_t> full = layered_run(true);
    ASSERT_EQ(normal.size(), full.size());
    // Stops at the first frame that differs, which is the one to look into.
    for (size_t f = 0; f < normal.size(); f++) ASSERT_EQ(normal[f], full[f]) << "frame " << f;
}

} // namespace
