// The pure steps between the bindings and what acts on them: shortcut
// edges and their latch, the release latch after the menu closes, the keys
// and buttons that navigate the open menu, and the audio gate.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/input_bindings.h"
#include "host/window_audio.h"
#include "host/window_input_rules.h"

namespace {

// One iteration of the table: the flags held, whether the menu captures
// input, and the edges expected.
struct Step {
    uint8_t held[SHORTCUTS];
    bool captures;
    uint8_t edges[SHORTCUTS];
    bool fast_forward;
    bool latched_after;
};

void run_steps(const char *name, const std::vector<Step> &steps) {
    ShortcutLatch latch = {};
    for (size_t i = 0; i < steps.size(); i++) {
        const Step &s = steps[i];
        uint8_t flags[SHORTCUTS];
        memcpy(flags, s.held, sizeof flags);
        ShortcutEdges out;
        shortcut_edges_step(&latch, flags, s.captures, &out);
        for (int k = 0; k < SHORTCUTS; k++)
            EXPECT_EQ(out.edge[k], s.edges[k]) << name << ", step " << i << ", shortcut " << k;
        EXPECT_EQ(out.fast_forward, s.fast_forward) << name << ", step " << i;
        EXPECT_EQ(latch.latched, s.latched_after) << name << ", step " << i;
        if (s.captures || latch.latched) {
            for (int k = 0; k < SHORTCUTS; k++) EXPECT_EQ(flags[k], 0) << name << ", step " << i;
        }
    }
}

//                           disk menu ff shot full save load
const uint8_t NONE[7] = {0, 0, 0, 0, 0, 0, 0};
const uint8_t MENU[7] = {0, 1, 0, 0, 0, 0, 0};
const uint8_t SHOT[7] = {0, 0, 0, 1, 0, 0, 0};
const uint8_t FAST[7] = {0, 0, 1, 0, 0, 0, 0};
const uint8_t SAVE[7] = {0, 0, 0, 0, 0, 1, 0};
const uint8_t SAVE_LOAD[7] = {0, 0, 0, 0, 0, 1, 1};
const uint8_t LOAD[7] = {0, 0, 0, 0, 0, 0, 1};

#define COPY7(a) {a[0], a[1], a[2], a[3], a[4], a[5], a[6]}

TEST(WindowInputRules, ShortcutEdges) {
    // A held shortcut acts once, on its press.
    run_steps("press and hold", {
                                    {COPY7(SHOT), false, COPY7(SHOT), false, false},
                                    {COPY7(SHOT), false, COPY7(NONE), false, false},
                                    {COPY7(NONE), false, COPY7(NONE), false, false},
                                    {COPY7(SHOT), false, COPY7(SHOT), false, false},
                                });
    // Save and load act on their edges too; fast-forward is a level.
    run_steps("states and fast-forward", {
                                             {COPY7(SAVE), false, COPY7(SAVE), false, false},
                                             {COPY7(SAVE_LOAD), false, COPY7(LOAD), false, false},
                                             {COPY7(FAST), false, COPY7(NONE), true, false},
                                             {COPY7(FAST), false, COPY7(NONE), true, false},
                                         });
    // Holding the menu shortcut while the menu captures input gives no
    // toggle, nor when the capture ends, until everything is released.
    run_steps("capture", {
                             {COPY7(MENU), true, COPY7(NONE), false, true},
                             {COPY7(MENU), false, COPY7(NONE), false, true},
                             {COPY7(MENU), false, COPY7(NONE), false, true},
                             {COPY7(NONE), false, COPY7(NONE), false, false},
                             {COPY7(MENU), false, COPY7(MENU), false, false},
                         });
    // The latch stays while any shortcut is held, fast-forward included,
    // and no fast-forward runs then.
    run_steps("latched fast-forward", {
                                          {COPY7(NONE), true, COPY7(NONE), false, true},
                                          {COPY7(FAST), false, COPY7(NONE), false, true},
                                          {COPY7(NONE), false, COPY7(NONE), false, false},
                                          {COPY7(FAST), false, COPY7(NONE), true, false},
                                      });
    // A capture of one frame with nothing held lets the next press act.
    run_steps("short capture", {
                                   {COPY7(NONE), true, COPY7(NONE), false, true},
                                   {COPY7(NONE), false, COPY7(NONE), false, false},
                                   {COPY7(SAVE), false, COPY7(SAVE), false, false},
                               });
}

TEST(WindowInputRules, ReleaseLatch) {
    struct Case {
        bool latch;
        uint8_t pads[2];
        uint8_t expect[2];
        bool latch_after;
    };
    const Case cases[] = {
        {false, {0x80, 0x01}, {0x80, 0x01}, false}, // no latch: the pads as they are
        {true, {0x80, 0x00}, {0x00, 0x00}, true},   // the click that closed the menu
        {true, {0x00, 0x10}, {0x00, 0x00}, true},   // player 2 still holds Start
        {true, {0x00, 0x00}, {0x00, 0x00}, false},  // all released: the latch clears
    };
    for (const Case &c : cases) {
        bool latch = c.latch;
        uint8_t pads[2] = {c.pads[0], c.pads[1]};
        release_latch_apply(&latch, pads);
        EXPECT_EQ(pads[0], c.expect[0]);
        EXPECT_EQ(pads[1], c.expect[1]);
        EXPECT_EQ(latch, c.latch_after);
    }
}

TEST(WindowInputRules, MenuNavigation) {
    struct KeyCase {
        int scancode;
        int32_t menu_key;
        int nav;
    };
    const KeyCase keys[] = {
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, MENU_NAV_ACCEPT},
        {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, MENU_NAV_ACCEPT},
        {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_ESCAPE, MENU_NAV_ACCEPT},
        // Escape as the menu key closes through the shortcut only.
        {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, MENU_NAV_NONE},
        {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_M, MENU_NAV_BACK},
        {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_ESCAPE, MENU_NAV_BACK},
        {SDL_SCANCODE_UP, SDL_SCANCODE_ESCAPE, MENU_NAV_UP},
        {SDL_SCANCODE_DOWN, SDL_SCANCODE_ESCAPE, MENU_NAV_DOWN},
        {SDL_SCANCODE_LEFT, SDL_SCANCODE_ESCAPE, MENU_NAV_LEFT},
        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_ESCAPE, MENU_NAV_RIGHT},
        {SDL_SCANCODE_Z, SDL_SCANCODE_ESCAPE, MENU_NAV_NONE},
    };
    for (const KeyCase &k : keys)
        EXPECT_EQ(menu_nav_for_key(k.scancode, k.menu_key), k.nav) << SDL_GetScancodeName(
            (SDL_Scancode)k.scancode);

    const int32_t rb = binding_button_code(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    struct ButtonCase {
        int button;
        int32_t menu_pad;
        int nav;
    };
    const ButtonCase buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, rb, MENU_NAV_ACCEPT},
        {SDL_CONTROLLER_BUTTON_B, rb, MENU_NAV_BACK},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, rb, MENU_NAV_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, rb, MENU_NAV_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, rb, MENU_NAV_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, rb, MENU_NAV_RIGHT},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, rb, MENU_NAV_NONE},
        // The menu's own button does nothing else, even when it is B.
        {SDL_CONTROLLER_BUTTON_B, binding_button_code(SDL_CONTROLLER_BUTTON_B), MENU_NAV_NONE},
        {SDL_CONTROLLER_BUTTON_X, rb, MENU_NAV_NONE},
    };
    for (const ButtonCase &b : buttons)
        EXPECT_EQ(menu_nav_for_button(b.button, b.menu_pad), b.nav) << "button " << b.button;
}

TEST(WindowAudio, Gate) {
    const int rate = 48000; // 100 ms = 2 x 4800 bytes
    struct Case {
        const char *name;
        AudioGateInputs in;
        bool open;
    };
    const AudioGateInputs base = {true, false, false, false, false, true, 0, rate};
    AudioGateInputs no_device = base, fast = base, menu = base, unfocused = base,
                    selecting = base, off = base, full = base, almost = base;
    no_device.device = false;
    fast.fast = true;
    menu.menu_open = true;
    unfocused.unfocused = true;
    selecting.selecting = true;
    off.enabled = false;
    full.queued_bytes = 9600;
    almost.queued_bytes = 9599;
    const Case cases[] = {
        {"queued", base, true},          {"no device", no_device, false},
        {"fast", fast, false},           {"menu open", menu, false},
        {"unfocused", unfocused, false}, {"watcher selecting", selecting, false},
        {"sound off", off, false},       {"100 ms queued: dropped whole", full, false},
        {"just below 100 ms", almost, true},
    };
    for (const Case &c : cases) EXPECT_EQ(audio_gate_open(&c.in), c.open) << c.name;
    AudioGateInputs odd = base;
    odd.rate = 44100; // 4410 bytes a tenth
    odd.queued_bytes = 8819;
    EXPECT_TRUE(audio_gate_open(&odd));
    odd.queued_bytes = 8820;
    EXPECT_FALSE(audio_gate_open(&odd));
}

TEST(WindowAudio, Volume) {
    struct Case {
        int volume;
        int16_t in, out;
    };
    const Case cases[] = {
        {100, 12345, 12345}, {100, -32768, -32768}, // unchanged at 100
        {50, 101, 50},       {50, -101, -50},       // truncated toward zero
        {33, -32768, -10813}, {33, 32767, 10813},   {0, 32767, 0},
        {99, 1, 0},          {99, -1, 0},
    };
    for (const Case &c : cases) {
        int16_t sample = c.in;
        audio_apply_volume(&sample, 1, c.volume);
        EXPECT_EQ(sample, c.out) << c.in << " at " << c.volume;
    }
}

} // namespace
