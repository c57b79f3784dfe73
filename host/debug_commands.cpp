/*
 * Carries out the debug server's commands on the running game: each handler takes the request's id
 * and its JSON line, reads the fields it needs, acts and answers under that id.
 * debug_commands_register puts the handlers in the server's table and clears held buttons first.
 * The handlers share the window state from game_window and the settings from host_settings.
 * Answers are normally given before the handler returns; a "ui" screenshot instead leaves its path
 * and id in the window state for the next present, and debug_commands_client_gone withdraws it.
 */
#include "host/debug_commands.h"

#include <ctype.h>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "console/disk_commands.h"
#include "console/event_ring.h"
#include "console/fds_drive.h"
#include "console/fds_hle.h"
#include "console/fds_save.h"
#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "host/binding_names.h"
#include "host/debug_server.h"
#include "host/game_window.h"
#include "host/mod_hooks.h"
#include "host/png_writer.h"
#include "host/presentation_layers.h"
#include "host/runtime_menu.h"
#include "host/save_state.h"
#include "host/settings.h"
#include "host/window_input_rules.h"
#include "host/window_render.h"
#include "host/window_services.h"

namespace {

enum {
    PATH_CHARS = 1023,
    STATE_REPLY_BYTES = 2048,
    // With a 32-character GUID an entry takes 55 characters, its comma included, before the digits
    // of its mask. The other 10 are for those digits, the closing bracket and the terminator.
    PAD_ENTRY_ROOM = 65, // no pad is added with less room left in the state reply
};

// Reply text built in a fixed buffer; what does not fit is left out.
struct Text {
    char *p;
    // used leaves out the terminator and stays below capacity, so add has at least one byte to
    // write to.
    size_t capacity, used;
};

void add(Text *t, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(t->p + t->used, t->capacity - t->used, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, so a piece is kept only if it fitted whole with its
    // terminator. With 10 bytes left, a piece of 9 characters is kept and one of 10 is taken back
    // by ending the text at used again, so no half field remains.
    if (n > 0 && (size_t)n < t->capacity - t->used)
        t->used += (size_t)n;
    else
        t->p[t->used] = 0;
}

// A string field with a default: false (refused) when it is there but too
// long or no string.
bool optional_string(const char *line, const char *name, char *out, size_t capacity,
                     const char *fallback) {
    // Only a missing field gets the fallback. One that is present but unusable is refused, so a
    // mistyped request does not quietly run as the default.
    if (!json_has_field(line, name)) {
        snprintf(out, capacity, "%s", fallback);
        return true;
    }
    return json_get_string(line, name, out, capacity);
}

// ---- ping, state ------------------------------------------------------------------------------

// {"frame":N}: the answer of ping and of the state commands.
void reply_frame(long id) {
    char fields[32];
    snprintf(fields, sizeof fields, "\"frame\":%" PRIu32, game_window()->frame);
    debug_reply_ok(id, fields);
}

void cmd_ping(long id, const char *) {
    reply_frame(id);
}

// room caps the quoted value, quotes and escapes included, so one long text cannot use up the
// space of the fields after it.
void add_quoted(Text *t, const char *name, const char *value, size_t room) {
    char quoted[512];
    json_quote(value, quoted, room < sizeof quoted ? room : sizeof quoted);
    add(t, ",\"%s\":%s", name, quoted);
}

void cmd_state(long id, const char *) {
    const GameWindowState *w = game_window();
    const HostSettings *s = host_settings();
    // The reply's header and closing brace take up to 48 of the 2,048 bytes.
    char buffer[STATE_REPLY_BYTES - 48];
    Text t = {buffer, sizeof buffer, 0};
    buffer[0] = 0;
    // menu_exists is tested first, so the menu is not asked in a window that has none.
    const bool menu_open = w->menu_exists && runtime_menu_host_is_open();
    add(&t, "\"frame\":%" PRIu32 ",\"menu_open\":%s", w->frame, json_bool(menu_open));
    const bool disk = w->disk_program;
    // Without a disk program the drive is not asked: side is -1, sides is 0, and motor and writing
    // are false.
    add(&t, ",\"fds\":%s,\"side\":%d,\"sides\":%d,\"motor\":%s,\"writing\":%s", json_bool(disk),
        disk ? fds_current_side() : -1, disk ? fds_side_count() : 0,
        json_bool(disk && fds_motor_on()), json_bool(disk && fds_writing()));
    char title[160], body[400];
    // A hidden message is reported as empty strings, though the window state may still hold its
    // old text.
    json_quote(w->status_shown ? w->status_title : "", title, sizeof title);
    json_quote(w->status_shown ? w->status_body : "", body, sizeof body);
    add(&t, ",\"toast\":{\"visible\":%s,\"title\":%s,\"body\":%s}", json_bool(w->status_shown),
        title, body);
    const char *save_text = disk ? fds_disk_save_status() : nullptr;
    add_quoted(&t, "hle", disk ? fds_hle_status_text() : "", 128);
    add_quoted(&t, "disk_save", save_text ? save_text : "", 256);
    char label[64];
    binding_label(&s->input.shortcuts[SHORTCUT_DISK], label, sizeof label);
    add_quoted(&t, "disk_binding", label, 160);
    int width = 0, height = 0;
    render_logical_size(&width, &height);
    const int divisor = render_picture_divisor();
    add(&t, ",\"picture\":[%d,%d],\"dev_ui\":false,\"nubrix_ui\":true", width * divisor,
        height * divisor);
    add(&t, ",\"native\":%s,\"vsync_requested\":%s,\"vsync_active\":%s",
        json_bool(run_native_enabled()), json_bool(s->vsync != 0), json_bool(w->vsync_active));
    add(&t, ",\"pads\":[");
    for (int c = 0; c < open_controller_count(); c++) {
        // Stopping at the first pad without room, rather than skipping it, keeps the commas right,
        // and the array is still closed below.
        if (t.capacity - t.used < PAD_ENTRY_ROOM) break;
        SDL_GameController *pad = open_controller(c);
        uint32_t mask = 0;
        // Bit b is SDL button b, the same layout as the chord masks that parse_pad_input builds.
        for (int b = 0; b < PAD_BUTTONS; b++)
            if (SDL_GameControllerGetButton(pad, (SDL_GameControllerButton)b)) mask |= 1u << b;
        add(&t, "%s{\"guid\":\"%s\",\"buttons\":%" PRIu32 "}", c ? "," : "",
            open_controller_guid(c), mask);
    }
    add(&t, "]");
    debug_reply_ok(id, buffer);
}

// ---- disk, menu, hle --------------------------------------------------------------------------

void cmd_disk(long id, const char *line) {
    const GameWindowState *w = game_window();
    if (!w->disk_program) {
        debug_reply_error(id, "disk: not a disk program");
        return;
    }
    char verb[16];
    int64_t side = -1;
    // A missing side stays -1, which choose and insert refuse before they call the drive.
    json_get_int(line, "side", &side);
    // The value is clamped before it is narrowed to int: 4294967296 would otherwise turn into side
    // 0, a side the drive may well have.
    if (side > INT32_MAX) side = INT32_MAX;
    const double milliseconds = (double)SDL_GetTicks64();
    const long frame = (long)w->frame;
    bool done = false;
    if (!optional_string(line, "do", verb, sizeof verb, "press")) {
        // An empty verb marks a request that was not understood, whether "do" was unusable here or
        // an unknown word in the last branch. It keeps that error apart from a known action that
        // the drive refused.
        verb[0] = 0;
    } else if (strcmp(verb, "press") == 0) {
        done = disk_action(milliseconds, frame) != DISK_ACTION_NONE;
    } else if (strcmp(verb, "choose") == 0) {
        done = side >= 0 && disk_select_side(milliseconds, frame, (int)side) != DISK_ACTION_NONE;
    } else if (strcmp(verb, "eject") == 0) {
        done = disk_eject(frame);
    } else if (strcmp(verb, "insert") == 0) {
        done = side >= 0 && disk_insert(frame, (int)side);
    } else {
        verb[0] = 0;
    }
    if (!verb[0])
        debug_reply_error(id, "disk: do is press, choose, eject or insert");
    else if (!done)
        debug_reply_error(id, "disk: refused (see the drive state)");
    else
        debug_reply_ok(id, nullptr);
}

// The index of the word is the navigation code itself.
int nav_code(const char *word) {
    static const char *const words[] = {"toggle", "back", "up", "down", "left", "right", "accept"};
    // The assertion ties down only the first and last code, so the five words between them must be
    // kept in the order of the MENU_NAV values by hand.
    static_assert(MENU_NAV_TOGGLE == 0 && MENU_NAV_ACCEPT == 6, "the navigation codes");
    for (int i = 0; i < 7; i++)
        if (strcmp(word, words[i]) == 0) return i;
    return MENU_NAV_NONE;
}

void cmd_menu(long id, const char *line) {
    if (!game_window()->menu_exists) {
        debug_reply_error(id, "menu: this window has no runtime menu");
        return;
    }
    bool open = false;
    // The menu can only be toggled, so the wish is compared with its present state first; asking
    // for an open menu twice does not close it. This runs before nav, so one request can open the
    // menu and move in it, and it stays in effect when the nav word is refused.
    if (json_get_bool(line, "open", &open) && open != runtime_menu_host_is_open())
        runtime_menu_toggle();
    if (json_has_field(line, "nav")) {
        char word[16];
        const int code =
            json_get_string(line, "nav", word, sizeof word) ? nav_code(word) : MENU_NAV_NONE;
        if (code == MENU_NAV_NONE) {
            debug_reply_error(id, "menu: nav is toggle, back, up, down, left, right or accept");
            return;
        }
        runtime_menu_navigate_host(code, false);
    }
    char fields[32];
    // The state is asked again because nav can open or close the menu too, through toggle for
    // instance.
    snprintf(fields, sizeof fields, "\"open\":%s", json_bool(runtime_menu_host_is_open()));
    debug_reply_ok(id, fields);
}

void cmd_hle(long id, const char *line) {
    char axis[32], value[16];
    if (!json_get_string(line, "axis", axis, sizeof axis) ||
        !json_get_string(line, "value", value, sizeof value)) {
        debug_reply_error(id, "hle: axis (auto-swap, fast-load, ...) and value (on, off, default)");
        return;
    }
    // Points at the settings field of the chosen axis and also identifies the axis further down;
    // null means an unknown name.
    int8_t *setting = nullptr;
    HostSettings *s = host_settings();
    if (strcmp(axis, "auto-swap") == 0)
        setting = &s->fds_auto_swap;
    else if (strcmp(axis, "fast-load") == 0)
        setting = &s->fds_fast_load;
    if (!setting) {
        debug_reply_error(id, "hle: unknown axis");
        return;
    }
    *setting = (int8_t)(strcmp(value, "on") == 0 ? 1 : strcmp(value, "off") == 0 ? 0 : -1);
    // The field now holds 1 for "on", 0 for "off" and -1 for any other word. Only two axes get
    // this far, so one comparison is enough to choose the matching HLE constant.
    fds_hle_toggle(setting == &s->fds_auto_swap ? FDS_HLE_AUTO_SWAP : FDS_HLE_FAST_LOAD, *setting);
    settings_save_now();
    char quoted[128], fields[160];
    // The text is read after the toggle, so the answer describes the new setting.
    json_quote(fds_hle_status_text(), quoted, sizeof quoted);
    snprintf(fields, sizeof fields, "\"hle\":%s", quoted);
    debug_reply_ok(id, fields);
}

// ---- pictures, memory, the event ring, states ---------------------------------------------------

void cmd_screenshot(long id, const char *line) {
    char layer[16], path[PATH_CHARS + 1];
    // The result is only kept here, so a request lacking both a path and a valid layer is told
    // about the path.
    const bool layer_ok = optional_string(line, "layer", layer, sizeof layer, "picture");
    if (!json_get_string(line, "path", path, sizeof path)) {
        debug_reply_error(id, "screenshot: path");
        return;
    }
    GameWindowState *w = game_window();
    if (layer_ok && strcmp(layer, "picture") == 0) {
        int width = 0, height = 0;
        const uint32_t *pixels = get_picture(&width, &height);
        if (!pixels || !png_write_rgb(path, pixels, width, height)) {
            debug_reply_error(id, "cannot write the file");
            return;
        }
        // Room for 1,023 characters that each grow to two through a backslash escape, plus the
        // quotes. The 64 bytes more in fields are for the keys and the two sizes.
        char quoted[PATH_CHARS * 2 + 8], fields[sizeof quoted + 64];
        json_quote(path, quoted, sizeof quoted);
        snprintf(fields, sizeof fields, "\"path\":%s,\"size\":[%d,%d]", quoted, width, height);
        debug_reply_ok(id, fields);
    } else if (layer_ok && strcmp(layer, "ui") == 0) {
        // The window state has one slot for a path and an id, so a second request would overwrite
        // the first, whose client would then get no answer.
        if (w->ui_shot_pending) {
            debug_reply_error(id, "screenshot: a window screenshot is already waiting");
            return;
        }
        // The window answers at its next present.
        snprintf(w->ui_shot_path, sizeof w->ui_shot_path, "%s", path);
        // Kept so that the answer given at the present can name this request; no reply is sent
        // from here.
        w->ui_shot_id = id;
        w->ui_shot_pending = true;
    } else {
        debug_reply_error(
            id, "screenshot: layer is picture (the game alone) or ui (what the window presents)");
    }
}

void cmd_read_ram(long id, const char *line) {
    int64_t address = 0, length = 1;
    json_get_int(line, "addr", &address); // left as it is when missing
    json_get_int(line, "len", &length);
    // length is checked first, which keeps 65536 - length in range without overflow. The range may
    // end exactly at $FFFF: address 65535 passes with length 1 (65535 > 65535 is false) and fails
    // with length 2 (65535 > 65534).
    if (length < 1 || length > READ_RAM_MAX || address < 0 || address > 65536 - length) {
        debug_reply_error(id, "read_ram: addr, len (<= 4096)");
        return;
    }
    // Two digits for each byte and a terminator. Being static, the buffer stays off the stack and
    // is overwritten by the next call.
    static char hex[2 * READ_RAM_MAX + 1];
    static const char digits[] = "0123456789ABCDEF";
    for (int64_t i = 0; i < length; i++) {
        uint8_t byte = 0;
        // An address that cannot be peeked is shown as 00, which the client cannot tell from a
        // real zero.
        if (!hw_peek((uint16_t)(address + i), &byte)) byte = 0;
        // The high half comes first: $A5 gives digits[10] and digits[5], "A5".
        hex[2 * i] = digits[byte >> 4];
        hex[2 * i + 1] = digits[byte & 15];
    }
    hex[2 * length] = 0;
    // Sending the answer in pieces passes the hex text straight from its buffer, with no second
    // buffer for the whole field.
    debug_reply_begin(id);
    debug_reply_piece(",\"hex\":\"");
    debug_reply_piece(hex);
    debug_reply_piece("\"");
    debug_reply_end();
}

// A frame number of the ring: negative and larger values held to its ends.
uint32_t ring_frame(int64_t value, uint32_t below_zero) {
    // The caller chooses what a negative number means: cmd_ring_dump passes 0 for first and
    // UINT32_MAX for last, so -1 as last means up to the newest frame.
    if (value < 0) return below_zero;
    return value > (int64_t)UINT32_MAX ? UINT32_MAX : (uint32_t)value;
}

void cmd_ring_dump(long id, const char *line) {
    char path[PATH_CHARS + 1];
    if (!json_get_string(line, "path", path, sizeof path)) {
        debug_reply_error(id, "ring_dump: path [first, last]");
        return;
    }
    // Without either field these defaults select every frame the ring holds.
    int64_t first = 0, last = -1;
    json_get_int(line, "first", &first);
    json_get_int(line, "last", &last);
    // An existing file is emptied at this point, so a dump that fails later does not leave the old
    // contents.
    FILE *file = fopen(path, "w");
    if (!file) {
        debug_reply_error(id, "cannot write the file");
        return;
    }
    event_ring_dump(file, ring_frame(first, 0), ring_frame(last, UINT32_MAX));
    // The error flag has to be read while the stream is still open. fclose writes out what is
    // buffered and can fail by itself, and it stands first in the condition below so that the file
    // is closed in either case.
    const bool written = !ferror(file);
    if (fclose(file) != 0 || !written) {
        debug_reply_error(id, "cannot write the file");
        return;
    }
    debug_reply_ok(id, nullptr);
}

// save_state and load_state: the state's own message is the failure text.
void state_command(long id, const char *line, bool load) {
    char path[PATH_CHARS + 1], message[STATE_MESSAGE_CHARS] = "";
    if (!json_get_string(line, "path", path, sizeof path)) {
        debug_reply_error(id, load ? "load_state: path" : "save_state: path");
        return;
    }
    if (!(load ? state_load(path, message, sizeof message)
               : state_save(path, message, sizeof message))) {
        debug_reply_error(id, message);
        return;
    }
    // The window is told before the frame number is read, so the reply gives the frame as it
    // stands after the load.
    if (load) window_state_loaded();
    reply_frame(id);
}

void cmd_save_state(long id, const char *line) {
    state_command(id, line, false);
}

void cmd_load_state(long id, const char *line) {
    state_command(id, line, true);
}

// ---- the window -----------------------------------------------------------------------------

// A video mode word: lower case, with "-", "_" and "x" read as ":".
int width_mode(char *word) {
    // The word is changed in place, so the table needs one spelling of each ratio: "16x9", "16-9"
    // and "16_9" all become "16:9". The cast is needed because tolower is undefined for negative
    // char values.
    for (char *p = word; *p; p++) {
        *p = (char)tolower((unsigned char)*p);
        if (*p == '-' || *p == '_' || *p == 'x') *p = ':';
    }
    static const struct {
        const char *word;
        int mode;
    } words[] = {{"stock", PRESENT_MODE_STOCK},  {"4:3", PRESENT_MODE_STOCK},
                 {"off", PRESENT_MODE_STOCK},    {"0", PRESENT_MODE_STOCK},
                 {"16:9", PRESENT_MODE_16_9},    {"21:9", PRESENT_MODE_21_9},
                 {"32:9", PRESENT_MODE_32_9},    {"fit", PRESENT_MODE_FIT},
                 {"adaptive", PRESENT_MODE_FIT}, {"auto", PRESENT_MODE_FIT}};
    for (const auto &w : words)
        if (strcmp(word, w.word) == 0) return w.mode;
    // -1 marks an unknown word; cmd_video refuses every negative mode.
    return -1;
}

void cmd_video(long id, const char *line) {
    // Without a mode nothing is changed and the command only reports.
    if (json_has_field(line, "mode")) {
        char word[16];
        const int mode = json_get_string(line, "mode", word, sizeof word) ? width_mode(word) : -1;
        if (mode < 0) {
            debug_reply_error(id, "video: mode is stock, 16:9, 21:9, 32:9 or fit");
            return;
        }
        present_set_width_mode(mode);
    }
    const GameWindowState *w = game_window();
    int drawable_w = 0, drawable_h = 0;
    // The drawable size stays 0 by 0 when there is no renderer.
    if (w->renderer) SDL_GetRendererOutputSize(w->renderer, &drawable_w, &drawable_h);
    // The width the next picture has: a change shows from the next frame.
    const int width = present_next_width();
    // True only when the game extension supplies a picture function and the native picture is not
    // being shown.
    const bool composed = game_ext_get()->picture && !render_native_picture();
    char fields[192];
    // native_x0 is the column where the stock picture starts when centred in a wider one: 100
    // extra columns give 50, an odd number rounds down, and stock width or less gives 0.
    snprintf(fields, sizeof fields,
             "\"mode\":\"%s\",\"width\":%d,\"native_x0\":%d,\"drawable\":[%d,%d],\"compositor\":%s",
             present_width_mode_name(present_width_mode()), width,
             width > PRESENT_STOCK_WIDTH ? (width - PRESENT_STOCK_WIDTH) / 2 : 0, drawable_w,
             drawable_h, json_bool(composed));
    debug_reply_ok(id, fields);
}

void cmd_window_size(long id, const char *line) {
    int64_t width = 0, height = 0;
    // Both fields are required, and the limits also make the casts to int below lossless.
    if (!json_get_int(line, "w", &width) || !json_get_int(line, "h", &height) || width < 64 ||
        width > 8192 || height < 60 || height > 8192) {
        debug_reply_error(id, "window_size: w, h");
        return;
    }
    SDL_Window *window = game_window()->window;
    // Without a window the request still succeeds and changes nothing.
    if (window) SDL_SetWindowSize(window, (int)width, (int)height);
    debug_reply_ok(id, nullptr);
}

void cmd_mod_stats(long id, const char *) {
    ModHookStats hooks;
    hook_stats_get(&hooks);
    PresentStats pictures;
    present_stats(&pictures);
    char fields[512];
    // No isolated calls exist in this build: their counters stay 0.
    snprintf(fields, sizeof fields,
             "\"hook_sites\":%d,\"armed\":%u,\"fired\":%" PRIu64 ",\"handled\":%" PRIu64
             ",\"mismatched\":%" PRIu64 ",\"scopes\":0,\"calls\":0,\"call_cycles\":0,"
             "\"call_failures\":0,\"composed\":%" PRIu64 ",\"pillarboxed\":%" PRIu64
             ",\"native\":%" PRIu64,
             mod_hooks_site_count(), (unsigned)cyc_hooks_armed, hooks.callbacks, hooks.handled,
             hooks.mismatches, pictures.composed, pictures.centred, pictures.stock);
    debug_reply_ok(id, fields);
}

void cmd_quit(long id, const char *) {
    // The answer goes out first, while the main loop is still running to deliver it.
    debug_reply_ok(id, nullptr);
    // The window ends after this frame, through its normal exit.
    game_window()->running = false;
}

} // namespace

// A missing field gives HOLD_DEFAULT_FRAMES, zero and negative numbers give 1, and large ones are
// held to HOLD_MAX_FRAMES. The limits are applied to the 64-bit value, so a huge number cannot
// wrap round in the cast.
int hold_frames(const char *line) {
    int64_t frames = HOLD_DEFAULT_FRAMES;
    json_get_int(line, "frames", &frames);
    return frames < 1 ? 1 : frames > HOLD_MAX_FRAMES ? HOLD_MAX_FRAMES : (int)frames;
}

void debug_commands_register(void) {
    static const struct {
        const char *name, *summary;
        DebugHandler handler;
    } table[] = {
        {"ping", "liveness; the frame counter", cmd_ping},
        {"zapper", "aim x/y, trigger, mouse true; optional window_x/window_y", debug_cmd_zapper},
        {"state", "frame, menu, drive, toast, HLE, disk save, bindings, build", cmd_state},
        {"key", "hold an SDL key through the bindings: name, frames", debug_cmd_key},
        {"pad", "hold virtual game controller buttons: buttons (a+start), frames", debug_cmd_pad},
        {"action", "hold an action: name (a..right, disk, menu, ...), player, frames",
         debug_cmd_action},
        {"disk", "the drive: do press|choose|eject|insert, side", cmd_disk},
        {"menu", "the runtime menu: open true|false, nav up|down|left|right|accept|back|toggle",
         cmd_menu},
        {"hle", "an HLE axis as the menu sets it: axis, value on|off|default", cmd_hle},
        {"screenshot", "layer picture (the game) | ui (what the window presents), path",
         cmd_screenshot},
        {"read_ram", "CPU address space bytes: addr, len", cmd_read_ram},
        {"ring_dump", "the always-on event ring to a file: path, first, last", cmd_ring_dump},
        {"save_state", "write a save state (cyc_state.h): path", cmd_save_state},
        {"load_state", "load a save state: path", cmd_load_state},
        {"video", "the presented width: mode stock|16:9|21:9|32:9|fit (optional)", cmd_video},
        {"window_size", "resize the window (Fit follows its drawable): w, h", cmd_window_size},
        {"mod_stats", "hook sites, isolated calls, compositor counts", cmd_mod_stats},
        {"quit", "close the window (the disk save is written first)", cmd_quit},
    };
    // Clears held input before any command that could hold a button can arrive.
    held_buttons_reset();
    for (const auto &row : table) debug_register_command(row.name, row.summary, row.handler);
}

void debug_commands_client_gone(void) {
    // The waiting screenshot's id belonged to the client that left. Were the flag kept, the window
    // would still answer it, and until then a new client's "ui" request would be refused as
    // already waiting.
    game_window()->ui_shot_pending = false;
}
