/*
 * Gathers one frame's input from SDL and from keys held through the game window, and drives two
 * devices of its own: a virtual SDL controller and a Zapper steered by the mouse. The virtual
 * controller's state is written into SDL, so it takes effect only between attaching and detaching.
 * The mouse aim and trigger latch live in file-level state: update_zapper_from_mouse recomputes
 * the aim, and zapper_mouse_aim reads back the last result.
 */
#include "host/window_input.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "console/machine.h"
#include "host/game_window.h"
#include "host/settings.h"
#include "host/virtual_pad_script.h"
#include "host/window_render.h"
#include "host/window_services.h"

namespace {

struct VirtualController {
    // Null while nothing is attached; the functions below test it before they touch the device.
    SDL_Joystick *joystick;
    // Kept because device indices shift as controllers come and go, while an instance ID does not.
    SDL_JoystickID instance;
    int next_step;   // the first script step not applied yet
    int steps_taken; // steps applied so far
};

struct MouseZapper {
    bool trigger_latch;
    int aim_x, aim_y; // logical picture coordinates, -1 outside
};

// The snapshot points at this array instead of holding a copy, so its keys change with the next
// input_snapshot call.
uint8_t key_states[INPUT_KEYS];
VirtualController virtual_pad;
MouseZapper mouse = {false, -1, -1};

} // namespace

void input_snapshot(InputSnapshot *out) {
    memset(out, 0, sizeof *out);
    int count = 0;
    const uint8_t *sdl = SDL_GetKeyboardState(&count);
    const int32_t *held = game_window()->held_keys;
    // SDL's array may be shorter than INPUT_KEYS, so the index is checked against its count. A
    // positive hold presses the key whatever the keyboard says.
    for (int i = 0; i < INPUT_KEYS; i++)
        key_states[i] = (uint8_t)((sdl && i < count && sdl[i]) || held[i] > 0);
    out->keys = key_states;
    out->key_count = INPUT_KEYS;
    out->controller_count = open_controller_count();
    for (int c = 0; c < out->controller_count; c++) {
        SDL_GameController *handle = open_controller(c);
        ControllerState &state = out->controllers[c];
        // Button b becomes bit b: buttons 0 and 3 held together give 9.
        for (int b = 0; b < PAD_BUTTONS; b++)
            if (SDL_GameControllerGetButton(handle, (SDL_GameControllerButton)b))
                state.buttons |= 1u << b;
        for (int a = 0; a < PAD_AXES; a++)
            state.axes[a] = SDL_GameControllerGetAxis(handle, (SDL_GameControllerAxis)a);
        snprintf(state.guid, sizeof state.guid, "%s", open_controller_guid(c));
    }
}

bool attach_virtual_controller(void) {
    if (virtual_pad.joystick) return true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = PAD_AXES;
    desc.nbuttons = PAD_BUTTONS;
    desc.name = "Velmorant virtual controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick *joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        fprintf(stderr, "virtual controller: %s\n", SDL_GetError());
        // The device was attached but could not be opened, so it is taken away again and no unused
        // controller stays in SDL's list.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    virtual_pad = {joystick, SDL_JoystickInstanceID(joystick), 0, 0};
    printf("[cyc input] virtual controller attached (%d steps)\n", virtual_pad_step_count());
    fflush(stdout);
    return true;
}

void detach_virtual_controller(void) {
    if (!virtual_pad.joystick) return;
    SDL_JoystickClose(virtual_pad.joystick);
    // Detaching needs the current device index, which is found again through the instance ID.
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == virtual_pad.instance) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    // This also rewinds the script: a later attach starts from the first step.
    memset(&virtual_pad, 0, sizeof virtual_pad);
}

bool virtual_controller_attached(void) {
    return virtual_pad.joystick != nullptr;
}

bool virtual_controller_set_button(int button, bool down) {
    if (!virtual_pad.joystick || button < 0 || button >= PAD_BUTTONS) return false;
    return SDL_JoystickSetVirtualButton(virtual_pad.joystick, button, down ? 1 : 0) == 0;
}

int virtual_controller_apply_steps(uint32_t frame) {
    if (!virtual_pad.joystick) return 0;
    const VirtualPadStep *steps = virtual_pad_steps();
    const int count = virtual_pad_step_count();
    int applied = 0;
    // Catches up on every due step: with steps at frames 10, 12 and 12, a first call at frame 12
    // applies all three, and the last one's state remains. The loop stops at the first step still
    // ahead, so steps behind it wait too.
    while (virtual_pad.next_step < count && steps[virtual_pad.next_step].frame <= (int64_t)frame) {
        const VirtualPadStep &step = steps[virtual_pad.next_step++];
        // A step replaces the whole state: buttons missing from its mask are released, including
        // those pressed through virtual_controller_set_button.
        for (int b = 0; b < PAD_BUTTONS; b++)
            SDL_JoystickSetVirtualButton(virtual_pad.joystick, b, (step.buttons >> b) & 1);
        for (int a = 0; a < PAD_AXES; a++)
            SDL_JoystickSetVirtualAxis(virtual_pad.joystick, a, step.axes[a]);
        applied++;
    }
    if (applied > 0) {
        virtual_pad.steps_taken += applied;
        printf("[cyc input] f=%" PRIu32 " virtual controller step %d\n", frame,
               virtual_pad.steps_taken);
        fflush(stdout);
    }
    return applied;
}

void update_zapper_from_mouse(void) {
    ZapperStatus status;
    hw_zapper_status(&status);
    const GameWindowState *w = game_window();
    if (status.port <= 0 || w->zapper_from_server) return;

    int mx = 0, my = 0;
    const uint32_t buttons = SDL_GetMouseState(&mx, &my);
    bool trigger = (buttons & SDL_BUTTON_LMASK) != 0;
    // The latch swallows the press in progress. It clears in the first call that sees the button
    // up, so the next press fires.
    if (mouse.trigger_latch) {
        if (!trigger) mouse.trigger_latch = false;
        trigger = false;
    }
    mouse.aim_x = mouse.aim_y = -1;
    int game_x = -1, game_y = -1;
    if (host_settings()->zapper_mouse && w->window && w->renderer &&
        SDL_GetMouseFocus() == w->window) {
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(w->renderer, mx, my, &lx, &ly);
        int width = 0, height = 0;
        render_logical_size(&width, &height);
        // The range is tested before the conversion to int, which would turn -0.5 into 0 and let a
        // point outside pass.
        if (lx >= 0 && ly >= 0 && lx < (float)width && ly < (float)height) {
            mouse.aim_x = (int)lx;
            mouse.aim_y = (int)ly;
            // The picture can be wider than the game area. With the area starting at 40, a mouse
            // at 100.7 has picture x 100 and game x 60. Beside the area the game aim stays -1, but
            // the trigger still counts.
            const float gx = lx - (float)render_game_area_x();
            if (gx >= 0 && gx < 256 && ly < 240) {
                game_x = (int)gx;
                game_y = (int)ly;
            }
        }
    } else {
        trigger = false;
    }
    hw_zapper_aim(game_x, game_y, trigger);
}

void zapper_trigger_latch_set(void) {
    mouse.trigger_latch = true;
}

void zapper_mouse_aim(int *x, int *y) {
    *x = mouse.aim_x;
    *y = mouse.aim_y;
}
