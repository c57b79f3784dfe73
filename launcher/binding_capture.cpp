// Binding capture: begin operations, the conflict rule, applying captured
// codes, resets to the defaults, and the SDL events that end a capture.
#include "launcher/binding_capture.h"

#include <SDL.h>
#include <string.h>

#include "launcher/launcher_context.h"
#include "launcher/zel_text.h"

namespace {

const char kConflictText[] = "Conflicto: entrada ya asignada. Borrala primero con Retroceso.";
const char kF2Text[] = "F2 esta reservado por el motor. Elige otra tecla.";

// The rows a map-all sequence visits, in order.
const int kMapAllOrder[ZEL_BINDING_ROWS] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4,
                                            20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

// Counts from the profile's action_count alone. The stick mode's own row count enters in
// zel_binding_row_count, which store checks again before it writes.
int row_limit(const launcher_context *ctx) {
    return ctx->profile ? zel_clamp(ctx->profile->action_count, 0, ZEL_BINDING_ROWS) : 12;
}

// The clamp keeps the result usable as an index into the per-player arrays, whatever the context
// holds.
int selected_player(const launcher_context *ctx) {
    return zel_clamp(ctx->selected_player, 0, ZEL_MAX_PLAYERS - 1);
}

// The buttons a controller code stands for: one button, a chord, or none
// (axes).
uint32_t button_set(int code) {
    if (code >= 1 && code <= 32) return 1u << (code - 1);
    // A chord is 1000 plus its button mask: 1005 is mask 5, buttons 0 and 2. Axis codes start at
    // 100, fall between the two ranges and give no buttons, so they clash only when equal.
    if (code > 1000) return (uint32_t)(code - 1000);
    return 0;
}

// Keys clash only when equal, but controller codes clash as soon as they share a button: the chord
// 1003 (buttons 0 and 1) clashes with code 1 (button 0). Code 0 means unbound and clashes with
// nothing.
bool codes_conflict(int candidate, int stored, bool controller) {
    if (!candidate || !stored) return false;
    if (candidate == stored) return true;
    return controller && (button_set(candidate) & button_set(stored));
}

// What a code is checked against: the other shortcuts of its side (one row
// left out, or none with -1), and the game-action rows of every player or of
// one (`only_player`), leaving out one row of one player.
struct ConflictScan {
    // In all four fields -1 switches the restriction off, so a default scan covers all shortcuts
    // and all players.
    int skip_shortcut = -1;
    int only_player = -1;
    int skip_player = -1;
    int skip_row = -1;
};

bool conflicts(const launcher_context *ctx, int code, bool controller, const ConflictScan &scan) {
    if (!code) return false;
    const LauncherConfig &cfg = ctx->cfg;
    const int32_t *shortcuts = controller ? cfg.shortcut_pads : cfg.shortcut_keys;
    for (int row = 0; row < ctx->shortcut_count; row++)
        if (row != scan.skip_shortcut && codes_conflict(code, shortcuts[row], controller)) return true;
    for (int player = 0; player < ZEL_MAX_PLAYERS; player++) {
        if (scan.only_player >= 0 && player != scan.only_player) continue;
        const int32_t *rows = controller ? cfg.pad_bindings[player] : cfg.key_bindings[player];
        // Rows past the player's current count are not compared, so a code left over there from
        // another stick mode does not block a new binding.
        int count = zel_binding_row_count(ctx, player);
        for (int row = 0; row < count; row++) {
            if (player == scan.skip_player && row == scan.skip_row) continue;
            if (codes_conflict(code, rows[row], controller)) return true;
        }
    }
    return false;
}

// The scan of the running capture.
ConflictScan capture_scan(const launcher_context *ctx, bool controller) {
    ConflictScan scan;
    const BindingCapture &cap = ctx->capture;
    // The row being captured is left out, so pressing its present key or button again is no
    // conflict.
    if (cap.shortcut) {
        scan.skip_shortcut = cap.row;
    } else if (cap.game_action) {
        scan.skip_player = selected_player(ctx);
        scan.skip_row = cap.row;
        // Players share one keyboard, so keys are checked against everyone. A pad's buttons belong
        // to its player, so two players may use the same button on their own pads.
        if (controller) scan.only_player = scan.skip_player;
    }
    return scan;
}

void refuse(launcher_context *ctx, const char *text) { zel_copy(ctx->capture.conflict, text); }

// Leaves `map_all`, `row` and the conflict text alone: finish still needs the first to go on, and
// the page can still show the last.
void end_capture(launcher_context *ctx) {
    BindingCapture &cap = ctx->capture;
    cap.active = 0;
    cap.controller_side = 0;
    cap.wait_release = 0;
}

// Clears what the previous capture left behind. The caller must then set the row and the kind of
// capture, which this leaves as they were.
void begin(launcher_context *ctx) {
    BindingCapture &cap = ctx->capture;
    cap.active = 1;
    cap.alternate = 0;
    cap.conflict[0] = 0;
    cap.escape_cancelled = 0;
}

// Code 0 is written like any other and clears the row. The bounds are tested here again because
// the stick mode can make the table shorter than the limit the capture began with.
void store(launcher_context *ctx, int code, bool controller) {
    BindingCapture &cap = ctx->capture;
    LauncherConfig &cfg = ctx->cfg;
    cap.conflict[0] = 0;
    if (cap.shortcut) {
        if (cap.row >= 0 && cap.row < ctx->shortcut_count)
            (controller ? cfg.shortcut_pads : cfg.shortcut_keys)[cap.row] = code;
        return;
    }
    int player = selected_player(ctx);
    if (cap.row >= 0 && cap.row < zel_binding_row_count(ctx, player))
        (controller ? cfg.pad_bindings : cfg.key_bindings)[player][cap.row] = code;
}

// The capture ends after a code (stored or refused); a map-all sequence goes
// on to its next row.
void finish(launcher_context *ctx) {
    // The capture has to end first: zel_capture_map_all_next returns at once while `active` is
    // still set.
    end_capture(ctx);
    if (ctx->capture.map_all) zel_capture_map_all_next(ctx);
}

// Takes the events of a running capture other than key-downs. Every path returns 1, so input the
// capture cannot use counts as consumed as well.
int controller_event(launcher_context *ctx, const SDL_Event *event) {
    BindingCapture &cap = ctx->capture;
    bool button_down = event->type == SDL_CONTROLLERBUTTONDOWN;
    bool button_up = event->type == SDL_CONTROLLERBUTTONUP;
    bool axis = event->type == SDL_CONTROLLERAXISMOTION;
    if (!button_down && !button_up && !axis) return 1;
    int which = axis ? event->caxis.which : event->cbutton.which;
    if (!zel_gamepad_is_open(which)) return 1;
    if (!cap.controller_side) {
        // While a key is awaited the pad can only cancel, with button 1 (SDL's B).
        if (button_down && event->cbutton.button == 1) zel_capture_cancel(ctx);
        return 1;
    }
    if (cap.game_action) {
        int player = selected_player(ctx);
        // A game action listens only to the pad of the selected player, while a shortcut takes any
        // open pad. `pad_slot` is the test for having a pad, because 0 is a valid instance id.
        if (!ctx->pad_slot[player] || ctx->pad_instance[player] != which) return 1;
    }
    // Input is dropped until the pad is idle, so the press that opened the capture or bound the
    // previous row is not taken for this one. The event that finds the pad idle is dropped too.
    if (cap.wait_release) {
        if (zel_gamepad_is_idle(which)) cap.wait_release = 0;
        return 1;
    }
    if (button_up) return 1;
    if (button_down) {
        int button = event->cbutton.button;
        if (button >= 32) return 1;
        int code = button + 1;
        if (cap.shortcut) {
            // The pressed button is added in case the mask does not have it yet. `held & (held -
            // 1)` is nonzero when more than one bit is set: buttons 4 and 0 give 17, stored as
            // 1017.
            uint32_t held = zel_gamepad_button_mask(which) | (1u << button);
            if (held & (held - 1)) {
                code = 1000 + (int)held;
            } else {
                // Button 4 (SDL's Back) alone binds nothing, which lets it be held while a second
                // button completes a chord. Another single button is stored at once.
                if (button == 4) return 1;
                code = zel_capture_button_code(ctx, cap.row, button);
            }
        }
        zel_capture_apply_pad(ctx, code);
        finish(ctx);
        return 1;
    }
    int index = event->caxis.axis;
    int value = event->caxis.value;
    // The stick must pass 20000 of 32767, so drift does not bind. The code is 100 + 2 * axis, plus
    // 1 for the positive side: axis 1 gives 102 or 103.
    if (index >= ZEL_GAMEPAD_AXES || (value > -20000 && value < 20000)) return 1;
    zel_capture_apply_pad(ctx, 100 + 2 * index + (value > 0 ? 1 : 0));
    finish(ctx);
    return 1;
}

} // namespace

int zel_binding_row_count(const launcher_context *ctx, int player) {
    if (!ctx || !ctx->profile) return 12;
    const ConsoleProfile *p = ctx->profile;
    int rows = p->action_count;
    // Stick modes are read for two players; players after the second use the second one's.
    int mode_player = zel_clamp(player, 0, 1);
    int mode = ctx->cfg.stick_mode[mode_player];
    // A variant whose kind equals the stick mode replaces the profile's action_count; if several
    // match, the last one counts.
    for (int v = 0; v < p->variant_count; v++)
        if (p->variants[v].kind == mode) rows = p->variants[v].rows;
    return zel_clamp(rows, 0, ZEL_BINDING_ROWS);
}

void zel_capture_begin_shortcut(launcher_context *ctx, int row, int controller) {
    if (!ctx || row < 0 || row >= ctx->shortcut_count) return;
    BindingCapture &cap = ctx->capture;
    begin(ctx);
    cap.row = row;
    cap.shortcut = 1;
    cap.game_action = 0;
    cap.hotkey = 0;
    cap.controller_side = controller ? 1 : 0;
    cap.wait_release = 0;
}

// Returns the row limit even when the row is refused and nothing begins; only a null context gives
// 0. A result above 0 is therefore no sign that a capture runs.
int zel_capture_begin_key(launcher_context *ctx, int row) {
    if (!ctx) return 0;
    int limit = row_limit(ctx);
    if (row < 0 || row >= limit) return limit;
    BindingCapture &cap = ctx->capture;
    begin(ctx);
    cap.row = row;
    cap.shortcut = 0;
    cap.hotkey = 0;
    cap.camera = 0;
    cap.game_action = 1;
    cap.controller_side = 0;
    cap.wait_release = 0;
    return limit;
}

int zel_capture_begin_key_column(launcher_context *ctx, int row, int column) {
    int limit = zel_capture_begin_key(ctx, row);
    // A refused row leaves an older capture running, so the column is set only if the capture now
    // stands on this row.
    if (ctx && ctx->capture.active && ctx->capture.row == row) ctx->capture.alternate = column == 1;
    return limit;
}

int zel_capture_begin_button(launcher_context *ctx, int row) {
    int limit = zel_capture_begin_key(ctx, row);
    if (ctx && ctx->capture.active) {
        ctx->capture.controller_side = 1;
        // Set after zel_capture_begin_key, which clears it.
        if (ctx->host_manages_input) ctx->capture.wait_release = 1;
    }
    return limit;
}

// Leaves `active` at 0, so binding_capture_event does not handle this capture; `camera` and
// `camera_row` alone mark it. Camera and hotkey captures switch each other off.
void zel_capture_begin_camera(launcher_context *ctx, int n) {
    if (!ctx || n < 0 || n >= ZEL_CAMERA_ACTIONS) return;
    BindingCapture &cap = ctx->capture;
    cap.active = 0;
    cap.controller_side = 0;
    cap.hotkey = 0;
    cap.camera = 1;
    cap.camera_row = n;
    cap.escape_cancelled = 0;
}

void zel_capture_begin_hotkey(launcher_context *ctx, int n) {
    if (!ctx || n < 0 || n >= ZEL_HOTKEYS) return;
    BindingCapture &cap = ctx->capture;
    cap.active = 0;
    cap.controller_side = 0;
    cap.camera = 0;
    cap.hotkey = 1;
    cap.hotkey_row = n;
    cap.escape_cancelled = 0;
}

// Starts the sequence for a psx profile only. The selected player's input source decides whether
// it collects pad codes or keys.
void zel_capture_map_all(launcher_context *ctx) {
    if (!ctx || !ctx->profile || !zel_console_is_psx(ctx->profile->id)) return;
    BindingCapture &cap = ctx->capture;
    cap.map_all = 1;
    cap.wait_release = 0;
    cap.map_all_step = 0;
    if (zel_player_uses_pad(ctx))
        zel_capture_begin_button(ctx, kMapAllOrder[0]);
    else if (row_limit(ctx) > 0)
        zel_capture_begin_key(ctx, kMapAllOrder[0]);
}

void zel_capture_map_all_next(launcher_context *ctx) {
    if (!ctx) return;
    BindingCapture &cap = ctx->capture;
    // A row still waiting for its input keeps the sequence where it is.
    if (!cap.map_all || cap.active) return;
    cap.map_all_step++;
    if (cap.map_all_step >= ZEL_BINDING_ROWS) {
        cap.map_all = 0;
        cap.map_all_step = 0;
        cap.active = 0;
        return;
    }
    int row = kMapAllOrder[cap.map_all_step];
    // A row the profile does not have begins no capture, yet the sequence stays on; the next call
    // steps past it.
    if (row >= row_limit(ctx)) return;
    if (zel_player_uses_pad(ctx)) {
        cap.wait_release = 1;
        zel_capture_begin_button(ctx, row);
        // zel_capture_begin_button sets this only when the host manages input and clears it
        // otherwise. It is set again so that the button just bound must be let go before the next
        // row listens.
        cap.wait_release = 1;
    } else {
        zel_capture_begin_key(ctx, row);
    }
}

// Ends a map-all sequence as well. The conflict text and `escape_cancelled` are not touched, so
// callers set or clear those themselves afterwards.
void zel_capture_cancel(launcher_context *ctx) {
    if (!ctx) return;
    BindingCapture &cap = ctx->capture;
    cap.active = 0;
    cap.controller_side = 0;
    cap.map_all = 0;
    cap.shortcut = 0;
    cap.hotkey = 0;
    cap.wait_release = 0;
    cap.map_all_step = 0;
}

void zel_capture_clear_camera(launcher_context *ctx) {
    if (ctx) ctx->capture.camera = 0;
}
void zel_capture_clear_hotkey(launcher_context *ctx) {
    if (ctx) ctx->capture.hotkey = 0;
}

int zel_capture_button_code(const launcher_context *ctx, int row, int button) {
    if (button < 0 || button >= 32) return 0;
    // The highlighted shortcut row gets the chord form even for one button: button 3 is 1008 there
    // and 4 elsewhere. button_set reads both as the same button.
    if (ctx && row >= 0 && row == ctx->highlighted_shortcut) return 1000 + (int)(1u << button);
    return button + 1;
}

bool zel_player_uses_pad(const launcher_context *ctx) {
    if (!ctx) return false;
    int player = selected_player(ctx);
    return ctx->cfg.input_source[player] == 2 && ctx->cfg.device_id[player][0];
}

// True means the code may be stored, which includes 0, the clearing code. On false the conflict
// text has been set and the old binding stays.
bool check_binding_conflict(launcher_context *ctx, int code, bool controller) {
    if (!ctx || !code) return true;
    if (!conflicts(ctx, code, controller, capture_scan(ctx, controller))) return true;
    refuse(ctx, kConflictText);
    return false;
}

void zel_capture_apply_key(launcher_context *ctx, int key) {
    if (!ctx || !ctx->capture.active || ctx->capture.controller_side) return;
    if (ctx->host_manages_input && key && !check_binding_conflict(ctx, key, false)) return;
    store(ctx, key, false);
}

void zel_capture_apply_pad(launcher_context *ctx, int code) {
    if (!ctx || !ctx->capture.active || !ctx->capture.controller_side) return;
    if (ctx->host_manages_input && !check_binding_conflict(ctx, code, true)) return;
    store(ctx, code, true);
}

void zel_reset_shortcut_bindings(launcher_context *ctx) {
    if (!ctx) return;
    // The whole configuration is copied first, so that one clash among the restored defaults
    // undoes all of them together.
    LauncherConfig before = ctx->cfg;
    zel_capture_cancel(ctx);
    ctx->capture.conflict[0] = 0;
    memcpy(ctx->cfg.shortcut_keys, ctx->default_shortcut_keys, sizeof ctx->cfg.shortcut_keys);
    memcpy(ctx->cfg.shortcut_pads, ctx->default_shortcut_pads, sizeof ctx->cfg.shortcut_pads);
    // Without a host that manages input, the defaults stand unchecked.
    if (!ctx->host_manages_input) return;
    for (int row = 0; row < ctx->shortcut_count; row++) {
        ConflictScan scan;
        scan.skip_shortcut = row;
        if (conflicts(ctx, ctx->cfg.shortcut_keys[row], false, scan) ||
            conflicts(ctx, ctx->cfg.shortcut_pads[row], true, scan)) {
            ctx->cfg = before;
            refuse(ctx, kConflictText);
            return;
        }
    }
}

void zel_reset_player_bindings(launcher_context *ctx, int player) {
    if (!ctx || !ctx->host_manages_input || !ctx->defaults_available) return;
    player = zel_clamp(player, 0, ZEL_MAX_PLAYERS - 1);
    LauncherConfig before = ctx->cfg;
    int selected = ctx->selected_player;
    ctx->selected_player = player;
    zel_capture_cancel(ctx);
    ctx->capture.conflict[0] = 0;
    memcpy(ctx->cfg.key_bindings[player], ctx->defaults.key_bindings[player],
           sizeof ctx->cfg.key_bindings[player]);
    memcpy(ctx->cfg.pad_bindings[player], ctx->defaults.pad_bindings[player],
           sizeof ctx->cfg.pad_bindings[player]);
    int rows = zel_binding_row_count(ctx, player);
    for (int row = 0; row < rows; row++) {
        ConflictScan keys;
        keys.skip_player = player;
        keys.skip_row = row;
        ConflictScan pads = keys;
        // As in a live capture, pad codes are compared within this player only and keys across all
        // players.
        pads.only_player = player;
        if (conflicts(ctx, ctx->cfg.key_bindings[player][row], false, keys) ||
            conflicts(ctx, ctx->cfg.pad_bindings[player][row], true, pads)) {
            ctx->cfg = before;
            refuse(ctx, kConflictText);
            // Leaves the loop, not the function, so that the selected player below is still put
            // back.
            break;
        }
    }
    ctx->selected_player = selected;
}

int binding_capture_event(launcher_context *ctx, const SDL_Event *event) {
    if (!ctx || !event || !ctx->host_manages_input || !ctx->capture.active) return 0;
    BindingCapture &cap = ctx->capture;
    if (event->type != SDL_KEYDOWN) return controller_event(ctx, event);
    // Auto-repeat of a held key is swallowed, so the key that opened the capture does not bind
    // itself by being held.
    if (event->key.repeat) return 1;
    SDL_Scancode key = event->key.keysym.scancode;
    if (key == SDL_SCANCODE_ESCAPE) {
        zel_capture_cancel(ctx);
        // Has to follow the cancel, since cap stays valid and the flag tells the page that Escape
        // ended the capture.
        cap.escape_cancelled = 1;
        return 1;
    }
    // Backspace unbinds the row on either side, so like Escape and F2 it cannot be bound itself.
    if (key == SDL_SCANCODE_BACKSPACE) {
        if (cap.controller_side)
            zel_capture_apply_pad(ctx, 0);
        else
            zel_capture_apply_key(ctx, 0);
        finish(ctx);
        return 1;
    }
    if (cap.controller_side) return 1;
    if (key == SDL_SCANCODE_F2) {
        refuse(ctx, kF2Text);
        finish(ctx);
        return 1;
    }
    zel_capture_apply_key(ctx, (int)key);
    finish(ctx);
    return 1;
}
