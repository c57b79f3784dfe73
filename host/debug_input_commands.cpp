// The control server's input commands: keys, virtual-controller buttons and
// actions held for a number of frames, and the Zapper's aim; and the
// countdown of the holds once a frame.
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "console/machine.h"
#include "host/binding_names.h"
#include "host/debug_commands.h"
#include "host/debug_server.h"
#include "host/game_window.h"
#include "host/settings.h"
#include "host/window_input.h"
#include "host/window_render.h"
#include "host/window_services.h"

namespace {

// Frames left of each virtual-controller button the server holds.
int32_t held_buttons[PAD_BUTTONS];

// A window point as a picture position, (-1, -1) off the picture.
void window_to_picture(int64_t window_x, int64_t window_y, int *x, int *y) {
    *x = *y = -1;
    // Every early way out leaves the answer at (-1, -1): no renderer yet, or a point in the
    // borders beside the picture.
    const GameWindowState *w = game_window();
    if (!w->renderer) return;
    // Requests carry 64-bit numbers while SDL takes int, so the value is limited before the cast.
    // 5000000000 becomes 100000 and still counts as a point far outside.
    const auto clamp = [](int64_t v) {
        return (int)(v < -100000 ? -100000 : v > 100000 ? 100000 : v);
    };
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(w->renderer, clamp(window_x), clamp(window_y), &lx, &ly);
    // The logical area can be wider than the 256-pixel picture, so the picture's left edge is
    // subtracted first. With that edge at 40, a logical x of 100.7 gives 60.7 and then column 60.
    // The range is tested before the cast, because -0.5 would otherwise be cut to a valid 0.
    const float gx = lx - (float)render_game_area_x();
    if (gx >= 0 && gx < 256 && ly >= 0 && ly < 240) {
        *x = (int)gx;
        *y = (int)ly;
    }
}

// A picture coordinate of a request: off the picture (-1) outside 0..limit-1.
int picture_coordinate(int64_t value, int limit) {
    return value >= 0 && value < limit ? (int)value : -1;
}

} // namespace

// Only the counts go to zero; no button release is sent from here.
void held_buttons_reset(void) {
    memset(held_buttons, 0, sizeof held_buttons);
}

void tick_held_inputs(void) {
    GameWindowState *w = game_window();
    // The release is sent on the step from 1 to 0 alone, so a key without a server hold is never
    // released from here. A hold of 3 goes 2, 1, 0 and releases on the third call.
    for (int key = 0; key < INPUT_KEYS; key++)
        if (w->held_keys[key] > 0 && --w->held_keys[key] == 0) inject_key(key, false);
    for (int b = 0; b < PAD_BUTTONS; b++)
        if (held_buttons[b] > 0 && --held_buttons[b] == 0) virtual_controller_set_button(b, false);
    // Player buttons and shortcuts have no release event; they are plain counts that stop at zero.
    for (int p = 0; p < INPUT_PLAYERS; p++)
        for (int b = 0; b < NES_BUTTONS; b++)
            if (w->held_pads[p][b] > 0) w->held_pads[p][b] -= 1;
    for (int i = 0; i < SHORTCUTS; i++)
        if (w->held_shortcuts[i] > 0) w->held_shortcuts[i] -= 1;
}

// The name must give a code that fits held_keys, as the code is used directly as an index.
void debug_cmd_key(long id, const char *line) {
    char name[64];
    int32_t code = 0;
    if (!json_get_string(line, "name", name, sizeof name) || !name[0] ||
        !parse_key_name(name, &code) || code <= 0 || code >= INPUT_KEYS) {
        debug_reply_error(
            id, "key: name must be an SDL key name (\"D\", \"Return\", \"Escape\", \"F1\")");
        return;
    }
    GameWindowState *w = game_window();
    // A key already held gets no second press. The new count replaces the old one, so a repeated
    // request can lengthen the hold or shorten it.
    if (w->held_keys[code] == 0) inject_key(code, true);
    w->held_keys[code] = hold_frames(line);
    debug_reply_ok(id, nullptr);
}

void debug_cmd_pad(long id, const char *line) {
    char names[128];
    if (!json_get_string(line, "buttons", names, sizeof names)) {
        debug_reply_error(id, "pad: buttons is SDL controller button names joined by + "
                              "(\"leftshoulder\", \"a+start\")");
        return;
    }
    // Both forms of parsed input become one bit mask. A single button's code counts from 1, so
    // code 5 sets bit 4 (0x10); a chord's code is its mask added to BINDING_CHORD_BASE. Other
    // codes leave the mask 0 and are refused below.
    int32_t code = 0;
    uint32_t mask = 0;
    if (parse_pad_input(names, &code)) {
        if (code >= 1 && code <= PAD_BUTTONS)
            mask = 1u << (code - 1);
        else if (code >= BINDING_CHORD_BASE)
            mask = (uint32_t)(code - BINDING_CHORD_BASE) & ((1u << PAD_BUTTONS) - 1);
    }
    if (mask == 0) {
        debug_reply_error(id, "pad: unknown button names");
        return;
    }
    // The controller is attached on first use, and only once the names have proved valid, so a
    // mistyped request adds no device.
    if (!virtual_controller_attached()) {
        if (!attach_virtual_controller()) {
            debug_reply_error(id, "pad: no virtual controller");
            return;
        }
        // SDL gets to handle the new device before the controllers are opened.
        SDL_PumpEvents();
        open_game_controllers();
    }
    // All buttons of one request share the same count and so are released in the same tick. Holds
    // of buttons outside the mask run on untouched.
    const int frames = hold_frames(line);
    for (int b = 0; b < PAD_BUTTONS; b++)
        if (mask & 1u << b) {
            virtual_controller_set_button(b, true);
            held_buttons[b] = frames;
        }
    debug_reply_ok(id, nullptr);
}

void debug_cmd_action(long id, const char *line) {
    char name[32];
    if (!json_get_string(line, "name", name, sizeof name) || !name[0]) {
        debug_reply_error(id, "action: name");
        return;
    }
    GameWindowState *w = game_window();
    // Shortcuts are tried first and ignore "player".
    for (int i = 0; i < SHORTCUTS; i++)
        if (strcmp(name, shortcut_name(i)) == 0) {
            w->held_shortcuts[i] = hold_frames(line);
            debug_reply_ok(id, nullptr);
            return;
        }
    int64_t player = 1;
    json_get_int(line, "player", &player);
    // Player 1 is the default. Another number than 1 or 2 matches nothing here and ends in the
    // error, which keeps the index player - 1 inside held_pads.
    for (int b = 0; b < NES_BUTTONS; b++)
        if (strcmp(name, input_action_name(b)) == 0 && (player == 1 || player == 2)) {
            w->held_pads[player - 1][b] = hold_frames(line);
            debug_reply_ok(id, nullptr);
            return;
        }
    debug_reply_error(id, "action: a shortcut (disk, menu, fast_forward, screenshot, fullscreen) "
                          "or a button (a ... right)");
}

void debug_cmd_zapper(long id, const char *line) {
    ZapperStatus zapper;
    hw_zapper_status(&zapper);
    if (zapper.port <= 0) {
        debug_reply_error(id, "no Zapper attached");
        return;
    }
    GameWindowState *w = game_window();
    // The present aim and trigger are the starting values, so a request may change one of them and
    // keep the rest.
    int x = zapper.x, y = zapper.y;
    bool trigger = zapper.trigger != 0;
    const bool trigger_given = json_get_bool(line, "trigger", &trigger);
    int64_t wx = 0, wy = 0, rx = 0, ry = 0;
    const bool x_given = json_get_int(line, "x", &rx), y_given = json_get_int(line, "y", &ry);
    bool aimed = false;
    // Window coordinates count only as a pair, and then win over "x" and "y".
    if (json_get_int(line, "window_x", &wx) && json_get_int(line, "window_y", &wy)) {
        window_to_picture(wx, wy, &x, &y);
        aimed = true;
    } else if (x_given || y_given || trigger_given) {
        // A lone "x" keeps the old y. If the aim was off the picture, y is still -1 and the whole
        // aim stays off.
        if (x_given) x = picture_coordinate(rx, 256);
        if (y_given) y = picture_coordinate(ry, 240);
        aimed = true;
    }
    if (aimed) {
        // One coordinate off the picture takes the other with it.
        if (x < 0 || y < 0) x = y = -1;
        hw_zapper_aim(x, y, trigger);
        w->zapper_from_server = true;
    }
    bool mouse = false;
    // Read after the aim, so "mouse":true in the same request still sets the aim and then hands
    // control back to the mouse.
    if (json_get_bool(line, "mouse", &mouse)) w->zapper_from_server = !mouse;

    // The state is read again so that the reply tells what the machine now holds. A request
    // without any fields is thus a plain query.
    hw_zapper_status(&zapper);
    const HostSettings *s = host_settings();
    int width = 0, height = 0;
    render_logical_size(&width, &height);
    char fields[320];
    snprintf(fields, sizeof fields,
             "\"port\":%d,\"aim\":[%d,%d],\"trigger\":%s,\"light\":%s,\"mouse\":%s,"
             "\"mouse_enabled\":%s,\"crosshair\":%s,\"picture_width\":%d,\"native_origin\":%d",
             (int)zapper.port, (int)zapper.x, (int)zapper.y, json_bool(zapper.trigger != 0),
             json_bool(zapper.light_seen != 0), json_bool(!w->zapper_from_server),
             json_bool(s->zapper_mouse != 0), json_bool(s->zapper_crosshair != 0), width,
             render_game_area_x());
    debug_reply_ok(id, fields);
}
