// The capture event filter on synthetic SDL events, with held buttons read
// from SDL virtual game controllers, on real binding files in a temporary
// folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include "binding_fixture.h"
#include "launcher/binding_capture.h"
#include "launcher/capture_filter.h"
#include "launcher/nes_keybinds.h"
#include "launcher/psx_keybinds.h"
#include "sdl_events.h"
#include "sdl_pads.h"

namespace {

// The binding-folder fixture with SDL's game controllers on the dummy
// driver.
class CaptureFilter : public BindingFolder {
  protected:
    // The folder comes first, so the temporary folder is already the current one when SDL starts.
    // TearDown undoes the two in reverse order.
    void SetUp() override {
        BindingFolder::SetUp();
        pads.SetUp();
    }
    void TearDown() override {
        // The registration holds pointers to variables of a test, so it must be dropped before
        // another test sends events.
        zel_register_host_capture(nullptr, nullptr, 0);
        pads.TearDown();
        BindingFolder::TearDown();
    }
    bool filter(launcher_context *ctx, const SDL_Event &e) { return zel_filter_event(ctx, &e); }
    // A psx context whose player 1 uses an opened virtual pad.
    std::unique_ptr<launcher_context> psx_on_pad(int *instance) {
        auto ctx = context("psx", "keybinds.ini", 2);
        *instance = SdlPadsAccess::attach();
        // The GUID reported by SDL is given to player 1, so the assignment can match it and set
        // the slot. Events carry the instance id, and the slot holds that plus one. EXPECT is used
        // because ASSERT cannot return from a function that has a result.
        ConnectedPad list[8];
        int n = SdlPadsAccess::refresh(list);
        EXPECT_EQ(n, 1);
        on_pad(ctx.get(), 0, list[0].guid, "Virtual pad");
        binds_assign_pads(ctx.get(), list, n);
        EXPECT_EQ(ctx->pad_slot[0], *instance + 1);
        return ctx;
    }
    // SdlPads is a test fixture too, so it is kept as a member: inheriting from both would bring
    // in testing::Test twice. The using lines make its members callable from the outer class.
    struct SdlPadsAccess : SdlPads {
        using SdlPads::attach;
        using SdlPads::axis;
        using SdlPads::button;
        using SdlPads::refresh;
        using SdlPads::SetUp;
        using SdlPads::TearDown;
        // testing::Test leaves this function pure virtual; without an empty body the struct could
        // not be created as a member.
        void TestBody() override {}
    } pads;
};

TEST_F(CaptureFilter, NothingIsConsumedWithoutACapture) {
    auto ctx = context("psx", "keybinds.ini");
    // False means that the event is left to the rest of the launcher. Outside a capture that holds
    // even for Escape.
    EXPECT_FALSE(filter(ctx.get(), key_down(SDL_SCANCODE_A)));
    EXPECT_FALSE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(filter(ctx.get(), mouse_button(1)));
}

TEST_F(CaptureFilter, EscapeCancelsEveryCaptureAndBindsNothing) {
    auto ctx = context("nes", "keybinds.ini", 2, false);
    zel_capture_begin_key(ctx.get(), 0);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_TRUE(ctx->capture.escape_cancelled);
    zel_capture_begin_camera(ctx.get(), 3);
    // A camera capture swallows the mouse press without binding it or ending, so the Escape after
    // it still has something to cancel.
    EXPECT_TRUE(filter(ctx.get(), mouse_button(1)));
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(ctx->capture.camera);
    zel_capture_begin_hotkey(ctx.get(), 2);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_FALSE(ctx->capture.hotkey);
    // Both values are those in force before the captures. The missing config.ini shows that the
    // cancelled hotkey did not cause a write either.
    EXPECT_EQ(nes_keybinds_get_key(nullptr, 0, 0), 82);
    EXPECT_EQ(nes_keybinds_camera_get(nullptr, 3), 94);
    EXPECT_EQ(file_text(path("config.ini")), "<missing>");
}

TEST_F(CaptureFilter, KeysGoToTheProfilesFile) {
    auto ctx = context("nes", "keybinds.ini", 2, false);
    zel_capture_begin_key(ctx.get(), 4);
    EXPECT_TRUE(filter(ctx.get(), mouse_button(1))); // a key capture here takes no mouse
    EXPECT_TRUE(ctx->capture.active);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_J)));
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_EQ(nes_keybinds_get_key(nullptr, 0, 4), (int)SDL_SCANCODE_J);
    EXPECT_STREQ(ctx->key_label[0][4], "J");
    // Row 4 of player 1 is the line "a" in the file, so the binding has been written by the time
    // the capture ends.
    EXPECT_NE(file_text(path("keybinds.ini")).find("[player1]\na = J\n"), std::string::npos);
    // The camera takes the key's scancode.
    zel_capture_begin_camera(ctx.get(), 6);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_PAGEUP)));
    EXPECT_FALSE(ctx->capture.camera);
    EXPECT_STREQ(ctx->camera_label[6], "PageUp");
    // Backspace unbinds a camera key and a player's key.
    zel_capture_begin_camera(ctx.get(), 6);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    EXPECT_STREQ(ctx->camera_label[6], "(unbound)");
    zel_capture_begin_key(ctx.get(), 4);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    // An unbound key is stored as 0.
    EXPECT_EQ(nes_keybinds_get_key(nullptr, 0, 4), 0);
}

TEST_F(CaptureFilter, HotkeyCaptureWaitsForTheKeyAfterItsModifiers) {
    auto ctx = context("nes", nullptr, 2, true);
    zel_capture_begin_hotkey(ctx.get(), 0);
    // A modifier pressed alone is swallowed but does not finish the capture; otherwise no
    // combination could be entered. The next event still carries the modifier state, which turns
    // F5 into "Ctrl+F5".
    EXPECT_TRUE(filter(ctx.get(), chord_down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL)));
    EXPECT_TRUE(ctx->capture.hotkey);
    EXPECT_TRUE(filter(ctx.get(), chord_down(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL)));
    EXPECT_FALSE(ctx->capture.hotkey);
    EXPECT_STREQ(ctx->hotkey_label[0], "Ctrl+F5");
    EXPECT_EQ(file_text(path("config.ini")), "[KeyMap]\nFullscreen = Ctrl+F5\n");
    zel_capture_begin_hotkey(ctx.get(), 0);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    EXPECT_STREQ(ctx->hotkey_label[0], "(unbound)");
    // Clearing keeps the line and writes None in it, so the choice to have no key is itself
    // recorded.
    EXPECT_EQ(file_text(path("config.ini")), "[KeyMap]\nFullscreen = None\n");
}

TEST_F(CaptureFilter, PsxMapAllStepsOnBackspaceAndKeys) {
    auto ctx = context("psx", "keybinds.ini", 2);
    zel_capture_map_all(ctx.get());
    ASSERT_TRUE(ctx->capture.active);
    // In a map-all run Backspace clears the current row and also moves on to the next, as a key
    // would.
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    EXPECT_EQ(psx_keybinds_get(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(ctx->capture.map_all_step, 1);
    EXPECT_EQ(ctx->capture.row, 1);
    // Holding a key down sends repeats. They are swallowed without a step, or one long press would
    // fill several rows.
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_K, true))); // a repeat: ignored
    EXPECT_EQ(ctx->capture.row, 1);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_K)));
    EXPECT_EQ(psx_keybinds_get(nullptr, 0, 1, 0), (int)SDL_SCANCODE_K);
    EXPECT_EQ(ctx->capture.row, 2);
    // The alternate column takes mouse buttons 1..5 as 513..517.
    zel_capture_cancel(ctx.get());
    // SDL scancodes stay below 512, so adding 512 to the button number keeps mouse buttons apart
    // from keys in the same field. Each round binds the same cell again, which is why the last
    // label is that of button 5.
    for (int button = 1; button <= 5; button++) {
        zel_capture_begin_key_column(ctx.get(), 6, 1);
        EXPECT_TRUE(filter(ctx.get(), mouse_button(button, false))); // a release is consumed
        EXPECT_TRUE(ctx->capture.active);
        EXPECT_TRUE(filter(ctx.get(), mouse_button(button)));
        EXPECT_EQ(psx_keybinds_get(nullptr, 0, 6, 1), 512 + button);
    }
    EXPECT_STREQ(ctx->key_alt_label[0][6], "Mouse5");
}

TEST_F(CaptureFilter, PsxPadRowsAndStickThreshold) {
    int instance;
    auto ctx = psx_on_pad(&instance);
    struct Step {
        int row;
        SDL_Event event;
        const char *label; // null: refused, the capture goes on
    };
    // A row takes only inputs of its own kind: row 0 refuses a face button and a stick, row 4 a
    // D-pad direction and row 8 a stick axis. On the stick row 16, 15000 is too weak and -25000 is
    // enough. The last step is strong enough as a press but comes from an instance that player 1
    // does not hold.
    const Step steps[] = {
        {0, pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_DOWN), nullptr},
        {0, pad_button(instance, SDL_CONTROLLER_BUTTON_A), nullptr},
        {0, pad_axis(instance, 1, -30000), nullptr},
        {0, pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP), "dpup"},
        {4, pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP), nullptr},
        {4, pad_button(instance, SDL_CONTROLLER_BUTTON_Y), "y"},
        {8, pad_axis(instance, 0, 30000), nullptr},
        {9, pad_axis(instance, 4, 30000), "lefttrigger+"},
        {16, pad_axis(instance, 1, 15000), nullptr},
        {16, pad_axis(instance, 1, -25000), "lefty-"},
        {16, pad_button(instance + 1, SDL_CONTROLLER_BUTTON_A), nullptr}, // another pad
    };
    for (const Step &s : steps) {
        // A refused input leaves the capture open, so the first four steps run in a single capture
        // of row 0. A new one begins when the last has ended or the row changes, as from row 8,
        // still open, to row 9.
        if (!ctx->capture.active || ctx->capture.row != s.row)
            zel_capture_begin_button(ctx.get(), s.row);
        ASSERT_TRUE(ctx->capture.controller_side);
        // A refused input is consumed as well, so it cannot act on the launcher behind the
        // capture.
        EXPECT_TRUE(filter(ctx.get(), s.event));
        if (s.label) {
            EXPECT_FALSE(ctx->capture.active) << s.row;
            EXPECT_STREQ(ctx->pad_label[0][s.row], s.label) << s.row;
        } else {
            EXPECT_TRUE(ctx->capture.active) << s.row;
        }
    }
    // Backspace clears the row in the pad's mapping: the default shows.
    zel_capture_begin_button(ctx.get(), 4);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    // The label alone cannot show the clearing, as this row's default is also "y". The check after
    // it makes sure that the other rows of the mapping are still in the file.
    EXPECT_STREQ(ctx->pad_label[0][4], "y");
    EXPECT_NE(file_text(path("input.ini")).find("lefty-"), std::string::npos);
}

TEST_F(CaptureFilter, MapAllOnAPadWaitsForRelease) {
    int instance;
    auto ctx = psx_on_pad(&instance);
    zel_capture_map_all(ctx.get());
    ASSERT_TRUE(ctx->capture.controller_side);
    // The filter asks SDL which buttons are held, so the virtual pad has to be pressed for real;
    // the synthetic event alone would not count as held.
    SdlPadsAccess::button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP)));
    EXPECT_EQ(ctx->capture.row, 1);
    EXPECT_TRUE(ctx->capture.wait_release);
    // Still held: the next row's press is not taken until the release.
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    EXPECT_TRUE(ctx->capture.wait_release);
    // The pad's state is changed before the release event is sent, because the filter looks at
    // that state when the event arrives.
    SdlPadsAccess::button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_UP, false)));
    EXPECT_FALSE(ctx->capture.wait_release);
    EXPECT_STREQ(ctx->pad_label[0][1], "dpdown"); // the default, not yet bound
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, SDL_CONTROLLER_BUTTON_DPAD_DOWN)));
    EXPECT_EQ(ctx->capture.row, 2);
    // The label read "dpdown" before the row was bound, so only the file can prove that the
    // binding was made.
    EXPECT_NE(file_text(path("input.ini")).find("down      = dpdown"), std::string::npos);
}

TEST_F(CaptureFilter, ShortcutCapturesApplyChordsAndRefuseSelectAlone) {
    LauncherDescription &d = descriptions.emplace_back();
    console_preset_fill("psx", &d);
    // The description keeps pointers to these arrays, so they have to live at least as long as the
    // context.
    static const char *const labels[] = {"Menu"};
    static const int32_t keys[] = {41}, none[] = {0};
    d.shortcut_labels = labels;
    d.shortcut_count = 1;
    d.shortcut_default_keys = keys;
    d.shortcut_default_pads = none;
    auto ctx = make_context(&d);
    // No player is put on this pad: a shortcut capture takes its input from a pad nobody holds.
    int instance = SdlPadsAccess::attach();
    ConnectedPad list[8];
    ASSERT_EQ(SdlPadsAccess::refresh(list), 1);

    // The last argument picks the side to capture, 1 for the gamepad and 0 for the keyboard.
    zel_capture_begin_shortcut(ctx.get(), 0, 1);
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, SDL_CONTROLLER_BUTTON_BACK)));
    EXPECT_TRUE(ctx->capture.active); // select alone: refused
    SdlPadsAccess::button(instance, 0, true);
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, 2)));
    EXPECT_FALSE(ctx->capture.active);
    // A chord is stored as 1000 plus one bit per button: held button 0 and pressed button 2 give
    // 0b101, so 1005.
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 1000 + 0b101);
    // Left held, button 0 would turn the later captures into chords too.
    SdlPadsAccess::button(instance, 0, false);

    zel_capture_begin_shortcut(ctx.get(), 0, 1);
    // The axis counts from 20000 on. One below that is swallowed, and the capture stays open for
    // the next event.
    EXPECT_TRUE(filter(ctx.get(), pad_axis(instance, 2, 19999)));
    EXPECT_TRUE(filter(ctx.get(), pad_axis(instance, 2, 20000)));
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 105);
    zel_capture_begin_shortcut(ctx.get(), 0, 1);
    EXPECT_TRUE(filter(ctx.get(), pad_button(instance, 3)));
    // A single button is stored as its number plus one, so button 3 becomes 4 and 0 stays free for
    // unbound.
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 4);
    zel_capture_begin_shortcut(ctx.get(), 0, 1);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_BACKSPACE)));
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 0);
    // The keyboard side stores the key in the configuration.
    zel_capture_begin_shortcut(ctx.get(), 0, 0);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_F3)));
    EXPECT_EQ(ctx->cfg.shortcut_keys[0], (int)SDL_SCANCODE_F3);
}

TEST_F(CaptureFilter, EscapeDropsTheHostsPendingCaptureInTheSharedWindow) {
    auto ctx = context("nes", nullptr, 2, true);
    int32_t index = 2, values[2] = {40, 7};
    zel_register_host_capture(&index, values, 2);
    // No launcher capture is running and the window is not shared, so the event passes through and
    // the host's values stay as they are.
    EXPECT_FALSE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE))); // not the shared window
    ctx->shared_window = 1;
    zel_capture_begin_key(ctx.get(), 0);
    // A single Escape ends both captures: the host's index and all its values go to -1, and the
    // launcher's own capture stops.
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[1], -1);
    EXPECT_FALSE(ctx->capture.active);
    // Nothing pending: Escape is the launcher capture's (host-managed here).
    zel_capture_begin_key(ctx.get(), 0);
    EXPECT_TRUE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
    EXPECT_TRUE(ctx->capture.escape_cancelled);
    // By now neither side has a capture open, so Escape is handed on again.
    EXPECT_FALSE(filter(ctx.get(), key_down(SDL_SCANCODE_ESCAPE)));
}

} // namespace
