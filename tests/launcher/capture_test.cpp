// Binding capture on synthetic SDL events, held buttons from virtual pads.
#include <string.h>

#include "launcher/binding_capture.h"
#include "launcher/launcher_settings.h"
#include "model_fixture.h"
#include "sdl_events.h"
#include "sdl_pads.h"

namespace {

// Compared with EXPECT_STREQ after both captures and resets, so the text has to match the stored
// message character for character.
const char kConflict[] = "Conflicto: entrada ya asignada. Borrala primero con Retroceso.";

// Each test gets a context whose player 0 uses `pad` and player 1 uses `other`. Events are built
// by hand and passed to send(), while button() changes what a virtual pad reports as held. The two
// are independent: a sent press does not make the pad report that button as down.
class Capture : public SdlPads {
  protected:
    void SetUp() override {
        SdlPads::SetUp();
        desc = nes_description();
        ctx = make_context(&desc);
        pad = attach();
        other = attach("Other pad");
        ConnectedPad pads[8];
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with fewer than
        // two pads.
        ASSERT_EQ(refresh(pads), 2);
        zel_set_player_source(ctx.get(), 0, 2, pad, "Virtual pad", "guid-1");
        zel_set_player_source(ctx.get(), 1, 2, other, "Other pad", "guid-2");
    }
    // Returns 1 when the event was consumed by a capture and 0 when it was left for others.
    int send(const SDL_Event &e) { return binding_capture_event(ctx.get(), &e); }
    // Declared before ctx, which is built from its address. Members are destroyed in reverse
    // order, so the description outlives the context.
    LauncherDescription desc;
    std::unique_ptr<launcher_context> ctx;
    int pad = -1, other = -1;
};

} // namespace

TEST_F(Capture, KeysStoreRefuseAndCancel) {
    EXPECT_EQ(zel_capture_begin_key(ctx.get(), 4), 8);
    // A reserved key is still consumed and ends the capture, but it leaves a message and the
    // binding stays 0.
    EXPECT_EQ(send(key_down(SDL_SCANCODE_F2)), 1);
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_STREQ(ctx->capture.conflict, "F2 esta reservado por el motor. Elige otra tecla.");
    EXPECT_EQ(ctx->cfg.key_bindings[0][4], 0);

    // Starting a new capture also clears the message left by the refused one.
    zel_capture_begin_key(ctx.get(), 4);
    EXPECT_STREQ(ctx->capture.conflict, "");
    EXPECT_EQ(send(key_down(SDL_SCANCODE_Z, true)), 1); // a repeat is ignored
    EXPECT_TRUE(ctx->capture.active);
    send(key_down(SDL_SCANCODE_Z));
    EXPECT_EQ(ctx->cfg.key_bindings[0][4], SDL_SCANCODE_Z);
    EXPECT_FALSE(ctx->capture.active);

    // The same key on player 2's row is refused; on its own row it is not.
    ctx->selected_player = 1;
    zel_capture_begin_key(ctx.get(), 5);
    send(key_down(SDL_SCANCODE_Z));
    EXPECT_STREQ(ctx->capture.conflict, kConflict);
    EXPECT_EQ(ctx->cfg.key_bindings[1][5], 0);
    // selected_player picks the player whose row is written, so row 4 here is the one that already
    // holds Z.
    ctx->selected_player = 0;
    zel_capture_begin_key(ctx.get(), 4);
    send(key_down(SDL_SCANCODE_Z));
    EXPECT_STREQ(ctx->capture.conflict, "");

    zel_capture_begin_key(ctx.get(), 4);
    // Backspace stores 0, the unbound value, and ends the capture instead of being bound itself.
    send(key_down(SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(ctx->cfg.key_bindings[0][4], 0);
    EXPECT_FALSE(ctx->capture.active);

    zel_capture_begin_key(ctx.get(), 2);
    send(key_down(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(ctx->capture.active);
    // Escape leaves the row as it was. This separate flag tells an Escape cancel apart from the
    // other ways a capture ends.
    EXPECT_TRUE(ctx->capture.escape_cancelled);
    EXPECT_EQ(ctx->cfg.key_bindings[0][2], 0);

    // Pad button 1 cancels a key capture; no capture, no host-managed input:
    // not consumed.
    zel_capture_begin_key(ctx.get(), 2);
    send(pad_button(pad, 1));
    EXPECT_FALSE(ctx->capture.active);
    EXPECT_EQ(send(key_down(SDL_SCANCODE_Z)), 0);
    ctx->host_manages_input = 0;
    zel_capture_begin_key(ctx.get(), 2);
    EXPECT_EQ(send(key_down(SDL_SCANCODE_Z)), 0);
}

TEST_F(Capture, PadButtonsAndAxes) {
    zel_capture_begin_button(ctx.get(), 2);
    // The wait is set at the start even with nothing held. The first event that finds the pad idle
    // only clears it, so button 3 below is not bound.
    EXPECT_TRUE(ctx->capture.wait_release);
    send(pad_button(pad, 3)); // still waiting: the pad is idle only now
    EXPECT_FALSE(ctx->capture.wait_release);
    EXPECT_TRUE(ctx->capture.active);
    send(pad_button(other, 0)); // another pad's event
    EXPECT_TRUE(ctx->capture.active);
    // The push has to reach a magnitude of 20000: 19999 is ignored, and -20000 below is accepted.
    send(pad_axis(pad, 1, 19999));
    EXPECT_TRUE(ctx->capture.active);
    send(pad_axis(pad, 7, -30000)); // no such axis
    EXPECT_TRUE(ctx->capture.active);
    send(pad_axis(pad, 1, -20000));
    EXPECT_FALSE(ctx->capture.active);
    // Axis 1 pushed negative is stored as 102, well above the plain button codes, which are the
    // button number plus one.
    EXPECT_EQ(ctx->cfg.pad_bindings[0][2], 102);

    zel_capture_begin_button(ctx.get(), 4);
    // Cleared by hand so that the first event sent is judged as a binding and not spent on ending
    // the wait.
    ctx->capture.wait_release = 0;
    send(pad_button(pad, 40)); // beyond 32 buttons
    EXPECT_TRUE(ctx->capture.active);
    send(key_down(SDL_SCANCODE_Q)); // keys are ignored on the controller side
    EXPECT_TRUE(ctx->capture.active);
    send(pad_button(pad, 0));
    EXPECT_EQ(ctx->cfg.pad_bindings[0][4], 1);
    EXPECT_FALSE(ctx->capture.active);
}

TEST_F(Capture, WaitForReleaseClearsOnIdle) {
    button(pad, 0, true);
    zel_capture_begin_button(ctx.get(), 3);
    // The virtual pad still reports button 0 as held, so the press neither ends the wait nor gets
    // bound.
    send(pad_button(pad, 0));
    EXPECT_TRUE(ctx->capture.wait_release);
    button(pad, 0, false);
    SDL_Event up = pad_button(pad, 0);
    // The helper's event is turned into a release. It arrives with the pad idle, so it ends the
    // wait and leaves the capture open for a real choice.
    up.type = SDL_CONTROLLERBUTTONUP;
    send(up);
    EXPECT_FALSE(ctx->capture.wait_release);
    EXPECT_TRUE(ctx->capture.active);
}

TEST_F(Capture, ShortcutChordsAndTheOverlapRule) {
    zel_capture_begin_shortcut(ctx.get(), 1, 1);
    button(pad, 0, true);
    send(pad_button(pad, 2));
    // A chord is 1000 plus a bit mask of its buttons: held button 0 gives 1, pressed button 2
    // gives 4, so 1005.
    EXPECT_EQ(ctx->cfg.shortcut_pads[1], 1005);
    button(pad, 0, false);

    zel_capture_begin_shortcut(ctx.get(), 1, 1);
    send(pad_button(pad, 4)); // button 4 alone
    EXPECT_TRUE(ctx->capture.active);
    // Button 4 was only sent, never held on the virtual pad, so this press forms no chord and
    // stores the plain code 3 + 1 = 4.
    send(pad_button(pad, 3));
    EXPECT_EQ(ctx->cfg.shortcut_pads[1], 4);

    ctx->cfg.pad_bindings[0][0] = 1; // player 1 holds button 0
    zel_capture_begin_shortcut(ctx.get(), 1, 1);
    button(pad, 0, true);
    // Chord 1003 has mask 3, buttons 0 and 1. Sharing button 0 with player 1's code 1 is enough to
    // refuse it, and the old code 4 stays.
    send(pad_button(pad, 1)); // chord 1003 overlaps it
    button(pad, 0, false);
    EXPECT_STREQ(ctx->capture.conflict, kConflict);
    EXPECT_EQ(ctx->cfg.shortcut_pads[1], 4);
    EXPECT_FALSE(ctx->capture.active);

    EXPECT_EQ(zel_capture_button_code(ctx.get(), 0, 40), 0);
    EXPECT_EQ(zel_capture_button_code(ctx.get(), 0, 3), 4);
    ctx->highlighted_shortcut = 0;
    // Once shortcut 0 is the highlighted one, even a single button is written as a mask: 1000 + (1
    // << 3) = 1008, not 4.
    EXPECT_EQ(zel_capture_button_code(ctx.get(), 0, 3), 1008);
}

TEST_F(Capture, ResetsKeepEveryCodeOnAConflict) {
    // Player 1 binds the key that shortcut 0 defaults to.
    ctx->cfg.key_bindings[0][6] = 41;
    // Neither 40 nor the 9 below is a default, so a reset that was only partly applied would show
    // up in the checks.
    ctx->cfg.shortcut_keys[0] = 40;
    ctx->cfg.shortcut_pads[1] = 9;
    zel_reset_shortcut_bindings(ctx.get());
    EXPECT_STREQ(ctx->capture.conflict, kConflict);
    EXPECT_EQ(ctx->cfg.shortcut_keys[0], 40);
    // The clash is on a key, yet the pad code is kept too: the reset applies completely or not at
    // all.
    EXPECT_EQ(ctx->cfg.shortcut_pads[1], 9);
    ctx->cfg.key_bindings[0][6] = 0;
    zel_reset_shortcut_bindings(ctx.get());
    EXPECT_STREQ(ctx->capture.conflict, "");
    EXPECT_EQ(ctx->cfg.shortcut_keys[0], 41);
    EXPECT_EQ(ctx->cfg.shortcut_pads[0], 7);

    // Player defaults: only with host defaults; a conflict restores all.
    LauncherConfig defaults{};
    for (int row = 0; row < 8; row++) defaults.key_bindings[1][row] = 4 + row;
    defaults.pad_bindings[1][0] = 7; // the menu shortcut's button
    ctx->defaults = defaults;
    ctx->defaults_available = 1;
    // A marker value. The clash below is on a pad button, so finding 30 again shows that the key
    // rows were put back as well.
    ctx->cfg.key_bindings[1][0] = 30;
    zel_reset_player_bindings(ctx.get(), 1);
    EXPECT_STREQ(ctx->capture.conflict, kConflict);
    EXPECT_EQ(ctx->cfg.key_bindings[1][0], 30);
    ctx->defaults.pad_bindings[1][0] = 2;
    zel_reset_player_bindings(ctx.get(), 1);
    EXPECT_STREQ(ctx->capture.conflict, "");
    // Row 7 takes its default 4 + 7 = 11. The reset names its player by index and leaves
    // selected_player alone.
    EXPECT_EQ(ctx->cfg.key_bindings[1][7], 11);
    EXPECT_EQ(ctx->selected_player, 0);
}

TEST_F(Capture, MapAllWalksTheFixedRowOrder) {
    LauncherDescription psx{};
    psx.console_name = "PLAYSTATION";
    psx.host_manages_input = 1;
    auto p = make_context(&psx);
    zel_capture_map_all(p.get());
    ASSERT_TRUE(p->capture.map_all);
    // Each accepted key moves the capture to the next row in this sequence, which is not numeric:
    // row 3 is followed by 16, and 19 by 6.
    const int order[] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4};
    for (int row : order) {
        ASSERT_TRUE(p->capture.active);
        EXPECT_EQ(p->capture.row, row);
        // Offsetting by the row gives every row its own key, so no step is refused as a duplicate
        // and the walk keeps moving.
        SDL_Event e = key_down((SDL_Scancode)(SDL_SCANCODE_A + row));
        binding_capture_event(p.get(), &e);
    }
    EXPECT_EQ(p->cfg.key_bindings[0][16], SDL_SCANCODE_A + 16);
    // The walk is not over after these twelve rows. It goes on to row 20, and cancelling also
    // clears map_all.
    EXPECT_EQ(p->capture.row, 20);
    zel_capture_cancel(p.get());
    EXPECT_FALSE(p->capture.map_all);
    zel_capture_map_all(ctx.get()); // nes: no map-all
    EXPECT_FALSE(ctx->capture.map_all);
}
