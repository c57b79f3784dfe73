// The capture event filter: camera, hotkey and game-action captures fed from
// SDL events, before the events reach Dear ImGui.
#include "launcher/capture_filter.h"

#include <SDL.h>
#include <string.h>
#include <strings.h>

#include "launcher/binding_capture.h"
#include "launcher/binding_model.h"
#include "launcher/gamepad_registry.h"
#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"

namespace {

// Decides for each SDL event whether a running capture uses it, swallows it or lets it through.
// The host's own capture and binding_capture_event get the event first; then come Escape,
// Backspace, the camera, the hotkey and finally the controller or keyboard row. A captured row
// goes to the working configuration or to a binding file, as apply_mode decides, and next_or_end
// then starts the next row or stops.
struct HostCapture {
    int32_t *index;
    int32_t *values;
    int value_count;
};

HostCapture host_capture;

// About 61 percent of an axis's full travel of 32767, so stick drift and light touches do not
// bind.
const int kAxisThreshold = 20000;

bool is_profile(const launcher_context *ctx, const char *id) {
    return ctx->profile && ctx->profile->id && strcmp(ctx->profile->id, id) == 0;
}

int selected(const launcher_context *ctx) {
    return zel_clamp(ctx->selected_player, 0, ZEL_MAX_PLAYERS - 1);
}

// Captures that store into the working configuration (shortcuts, and every
// capture when the host manages the bindings) rather than a binding file.
bool apply_mode(const launcher_context *ctx) {
    return ctx->capture.shortcut || ctx->host_manages_input;
}

// Key columns per action: profiles whose rows have a primary and an
// alternate key.
bool several_variants(const launcher_context *ctx) {
    return ctx->profile && ctx->profile->binding_slots > 1;
}

bool is_key(const SDL_Event *event, SDL_Scancode key) {
    return event->type == SDL_KEYDOWN && event->key.keysym.scancode == key;
}

// Leaves map_all alone, because next_or_end reads it right after this call to choose between the
// next row and the end.
void end_capture(launcher_context *ctx) {
    ctx->capture.active = 0;
    ctx->capture.controller_side = 0;
    ctx->capture.wait_release = 0;
}

// After a row: the next row of a map-all sequence, else the end.
void next_or_end(launcher_context *ctx) {
    end_capture(ctx);
    if (ctx->capture.map_all)
        zel_capture_map_all_next(ctx);
    else
        zel_capture_cancel(ctx);
}

// A key code (or mouse code) into the capture row's binding file.
void store_key(launcher_context *ctx, int code) {
    const BindingCapture &cap = ctx->capture;
    int player = selected(ctx) + 1;
    // This profile takes a kind and a value: a key gives kind 1 with its code, while code 0, sent
    // by unbind, gives kind 0 with -1.
    if (is_profile(ctx, "n64"))
        binds_n64_set_binding(ctx, player, cap.row, code ? 1 : 0, code ? code : -1, cap.alternate);
    else if (several_variants(ctx))
        binds_set_key_slot(ctx, player, cap.row, cap.alternate, code);
    else
        binds_set_key(ctx, player, cap.row, code);
}

// The pad a game-action capture listens to: the selected player's assigned
// one, else the connected pad of its saved device; -1 when any pad counts.
int expected_pad(const launcher_context *ctx) {
    int p = selected(ctx);
    if (ctx->pad_slot[p]) return ctx->pad_instance[p];
    if (ctx->cfg.input_source[p] != 2 || !ctx->cfg.device_id[p][0]) return -1;
    for (int i = 0; i < ctx->connected_pad_count && i < ZEL_GAMEPAD_SLOTS; i++)
        if (strcasecmp(ctx->connected_pads[i].guid, ctx->cfg.device_id[p]) == 0)
            return ctx->connected_pads[i].instance_id;
    return -1;
}

// The psx rows 0..3 are the d-pad: each takes only its own d-pad button, and
// no other row takes those; the sticks bind only to the stick rows.
bool psx_accepts_button(int row, int button) {
    bool dpad =
        button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    // Relies on SDL numbering the d-pad buttons up, down, left, right without a gap: row 2 accepts
    // only DPAD_UP + 2, which is left.
    if (row >= 0 && row <= 3) return button == SDL_CONTROLLER_BUTTON_DPAD_UP + row;
    return !dpad;
}

bool psx_accepts_axis(int row, int axis) {
    if (row >= 0 && row <= 3) return false;
    // SDL's axes 0 to 3 are the two sticks and 4 and 5 the triggers, so a trigger passes on the
    // rows outside the d-pad.
    bool stick = axis >= 0 && axis <= 3;
    return !stick || (row >= 16 && row <= 23);
}

bool controller_apply(launcher_context *ctx, const SDL_Event *event) {
    int code = 0;
    if (event->type == SDL_CONTROLLERBUTTONDOWN) {
        int button = event->cbutton.button;
        if (button >= 32) return true;
        uint32_t held = zel_gamepad_button_mask(event->cbutton.which) | (1u << button);
        // Clearing the lowest set bit leaves something only when two or more buttons are down.
        // Button 0 held with button 1 gives the mask 3, so the chord is stored as 1003.
        if (held & (held - 1)) {
            code = 1000 + (int)held;
        } else {
            // Select alone is the chord key of the host's shortcuts.
            if (button == SDL_CONTROLLER_BUTTON_BACK) return true;
            code = zel_capture_button_code(ctx, ctx->capture.row, button);
        }
    } else if (event->type == SDL_CONTROLLERAXISMOTION) {
        int value = event->caxis.value;
        if (value > -kAxisThreshold && value < kAxisThreshold) return true;
        // Each axis has two codes, negative then positive: axis 1 gives 102 or 103, and axis 5
        // pressed in gives 111.
        code = 100 + 2 * event->caxis.axis + (value > 0 ? 1 : 0);
    } else {
        return true;
    }
    zel_capture_apply_pad(ctx, code);
    next_or_end(ctx);
    return true;
}

bool controller_store(launcher_context *ctx, const SDL_Event *event) {
    BindingCapture &cap = ctx->capture;
    bool button_down = event->type == SDL_CONTROLLERBUTTONDOWN;
    bool button_up = event->type == SDL_CONTROLLERBUTTONUP;
    bool axis = event->type == SDL_CONTROLLERAXISMOTION;
    if (!button_down && !button_up && !axis) return true;
    int which = axis ? event->caxis.which : event->cbutton.which;
    int expected = expected_pad(ctx);
    if (expected >= 0 && which != expected) return true;
    // While this is set nothing binds until a button comes up or the pad is idle, so a press still
    // held is not taken for this row. The event that clears the flag is itself dropped.
    if (cap.wait_release) {
        if (button_up || zel_gamepad_is_idle(which)) cap.wait_release = 0;
        return true;
    }
    bool psx = is_profile(ctx, "psx");
    int player = selected(ctx) + 1;
    if (button_down) {
        int button = event->cbutton.button;
        if (psx && !psx_accepts_button(cap.row, button)) return true;
        binds_set_pad_binding(ctx, player, cap.row, 1, button, 0);
    } else if (axis) {
        int index = event->caxis.axis;
        int value = event->caxis.value;
        if (value > -kAxisThreshold && value < kAxisThreshold) return true;
        if (psx && !psx_accepts_axis(cap.row, index)) return true;
        binds_set_pad_binding(ctx, player, cap.row, 2, index, value < 0 ? -1 : 1);
    } else {
        return true;
    }
    next_or_end(ctx);
    return true;
}

bool keyboard_side(launcher_context *ctx, const SDL_Event *event) {
    const BindingCapture &cap = ctx->capture;
    if (event->type == SDL_MOUSEBUTTONDOWN) {
        int button = event->button.button;
        // A mouse button binds only in the alternate column of a profile with several key slots;
        // elsewhere the click is swallowed and the capture goes on. SDL's scancodes stay below
        // 512, so the offset keeps mouse codes apart from keys: the left button, 1, becomes 513.
        if (several_variants(ctx) && cap.alternate && button >= 1 && button <= 5) {
            if (apply_mode(ctx))
                zel_capture_apply_key(ctx, 512 + button);
            else
                store_key(ctx, 512 + button);
            next_or_end(ctx);
        }
        return true;
    }
    if (event->type != SDL_KEYDOWN) return true;
    // A held key repeats, and in a map-all run the repeats would fill the following rows with the
    // same key.
    if (event->key.repeat && cap.map_all) return true;
    int code = event->key.keysym.scancode;
    if (apply_mode(ctx))
        zel_capture_apply_key(ctx, code);
    else
        store_key(ctx, code);
    next_or_end(ctx);
    return true;
}

// Clears the capture's target by storing 0 for it and then ends the capture; in a map-all run the
// next row follows. For a hotkey, binds_set_hotkey turns the 0 into "None" in config.ini.
void unbind(launcher_context *ctx) {
    BindingCapture &cap = ctx->capture;
    if (cap.camera) {
        binds_nes_camera_set(ctx, cap.camera_row, 0);
        zel_capture_clear_camera(ctx);
        return;
    }
    if (cap.hotkey) {
        binds_set_hotkey(ctx, cap.hotkey_row, 0, 0);
        zel_capture_clear_hotkey(ctx);
        return;
    }
    if (cap.controller_side) {
        if (apply_mode(ctx))
            zel_capture_apply_pad(ctx, 0);
        else
            binds_set_pad_binding(ctx, selected(ctx) + 1, cap.row, 0, 0, 0);
    } else {
        if (apply_mode(ctx))
            zel_capture_apply_key(ctx, 0);
        else
            store_key(ctx, 0);
    }
    next_or_end(ctx);
}

} // namespace

// Keeps the pointers, not copies, so both targets have to stay valid until another call replaces
// them. Null values get a count of 0, which keeps the Escape loop from touching them.
void zel_register_host_capture(int32_t *index, int32_t *values, int value_count) {
    host_capture = {index, values, values ? value_count : 0};
}

bool zel_filter_event(launcher_context *ctx, const SDL_Event *event) {
    if (!ctx || !event) return false;
    BindingCapture &cap = ctx->capture;
    if (ctx->shared_window && host_capture.index && *host_capture.index >= 0 &&
        is_key(event, SDL_SCANCODE_ESCAPE)) {
        *host_capture.index = -1;
        for (int i = 0; i < host_capture.value_count; i++) host_capture.values[i] = -1;
        zel_capture_cancel(ctx);
        return true;
    }
    if (binding_capture_event(ctx, event)) return true;
    if (!cap.active && !cap.camera && !cap.hotkey) return false;

    // Tested ahead of the captures below, so Escape cancels there instead of being bound;
    // Backspace is kept for unbinding in the same way.
    if (is_key(event, SDL_SCANCODE_ESCAPE)) {
        zel_capture_cancel(ctx);
        zel_capture_clear_camera(ctx);
        zel_capture_clear_hotkey(ctx);
        cap.escape_cancelled = 1;
        return true;
    }
    // A repeat does not unbind, so in a map-all run a held Backspace clears one row and not the
    // ones after it.
    if (is_key(event, SDL_SCANCODE_BACKSPACE) && !event->key.repeat) {
        unbind(ctx);
        return true;
    }
    if (cap.camera) {
        if (event->type == SDL_KEYDOWN) {
            binds_nes_camera_set(ctx, cap.camera_row, event->key.keysym.scancode);
            zel_capture_clear_camera(ctx);
        }
        return true;
    }
    if (cap.hotkey) {
        if (event->type == SDL_KEYDOWN) {
            int scancode = event->key.keysym.scancode;
            // A modifier alone waits for the key it goes with.
            if (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) return true;
            // Hotkeys are stored by key name, so this passes the keycode and modifiers, where the
            // other captures pass a scancode.
            binds_set_hotkey(ctx, cap.hotkey_row, event->key.keysym.sym, event->key.keysym.mod);
            zel_capture_clear_hotkey(ctx);
        }
        return true;
    }
    if (cap.controller_side)
        return apply_mode(ctx) ? controller_apply(ctx, event) : controller_store(ctx, event);
    return keyboard_side(ctx, event);
}
