/*
 * Drives the launcher from a text of commands separated by semicolons. Loading splits the text
 * into one shared script state, and each step then runs at most one command. Clicks, keys and text
 * become SDL events on the queue, while other commands change the launcher context or the window
 * directly. A frame step passes the context; a busy step passes none, and the script then holds at
 * the first command that needs it. Waits count steps, not time.
 */
#include "launcher/automation_script.h"

#include <GL/gl.h>
#include <SDL.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "host/png_writer.h"
#include "launcher/binding_capture.h"
#include "launcher/launcher_context.h"
#include "launcher/launcher_settings.h"
#include "launcher/platform_window.h"
#include "launcher/utf8_text.h"
#include "launcher/zel_text.h"

namespace {

// commands holds pointers into text, so text must stay unchanged after loading and a copied struct
// would still point into the first one. next is the index of the command to run, wait the number
// of steps still to sit out.
struct ScriptState {
    char text[SCRIPT_TEXT_BYTES];
    const char *commands[SCRIPT_MAX_COMMANDS];
    int count;
    int next;
    bool active;
    int wait;
};
ScriptState script;

bool starts_with(const char *text, const char *prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// Decimal with an optional sign; anything unreadable is 0.
int number(const char *text) {
    return (int)strtol(text, nullptr, 10);
}

Uint32 window_id(PlatformWindow *window) {
    return window && window->window ? SDL_GetWindowID(window->window) : 0;
}

struct ScreenName {
    const char *name;
    int screen;
};
// The numbers are screen ids, not positions in this table, so entries may stand in any order.
const ScreenName kScreens[] = {{"dashboard", 0},    {"settings", 1}, {"controller", 2},
                               {"assist_tools", 5}, {"credits", 6},  {"netplay_mode", 8},
                               {"netplay", 3},      {"lobby", 7}};

// The commands that need no launcher context.
bool context_free(const char *command) {
    // The branches of run for these prefixes do not touch the context, which is null in a busy
    // step. A new command that reads or changes the context must stay out of this list. An unknown
    // command is not in it either, so it is held until a step has a context.
    static const char *const kFree[] = {"size:", "click:", "key:", "text:", "wait:", "shot:"};
    for (const char *prefix : kFree)
        if (starts_with(command, prefix)) return true;
    return strcmp(command, "quit") == 0;
}

void click(PlatformWindow *window, const char *arguments) {
    // Fractions are allowed and truncated toward zero.
    char *end;
    // "120.7,45" stops at the comma and gives 120 and 45. Without a comma right after the first
    // number, y is 0.
    double x = strtod(arguments, &end);
    double y = *end == ',' ? strtod(end + 1, nullptr) : 0;
    int ix = (int)x, iy = (int)y;
    // Moves the real pointer too, so code that polls the mouse and code that reads events get the
    // same position.
    if (window && window->window) SDL_WarpMouseInWindow(window->window, ix, iy);
    Uint32 id = window_id(window);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = ix;
    motion.motion.y = iy;
    SDL_PushEvent(&motion);
    // Runs for 1 and then 0: the press is queued before the release.
    for (int down = 1; down >= 0; down--) {
        SDL_Event button{};
        button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        button.button.windowID = id;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        button.button.clicks = 1;
        button.button.x = ix;
        button.button.y = iy;
        SDL_PushEvent(&button);
    }
}

void type_text(PlatformWindow *window, const char *text) {
    // Both cuts fall on a character boundary.
    size_t length = utf8_cut(text, strlen(text), 255);
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window_id(window);
    // The event's text field is a small fixed array, and one event is sent. Text that does not fit
    // is dropped, not split over further events.
    size_t shown = utf8_cut(text, length, sizeof event.text.text - 1);
    memcpy(event.text.text, text, shown);
    event.text.text[shown] = 0;
    SDL_PushEvent(&event);
}

// Branches that use ctx do so without a null check; script_step keeps such commands back while
// there is no context.
void run(PlatformWindow *window, launcher_context *ctx, const char *command) {
    if (starts_with(command, "view:")) {
        const char *page = command + 5;
        for (const ScreenName &s : kScreens) {
            if (strcmp(page, s.name) != 0) continue;
            // Cleared before the switch, so the lobby screen starts with no list request on
            // record.
            if (s.screen == ZEL_SCREEN_NETPLAY_LOBBIES) ctx->netplay.lobby_list_requested = 0;
            zel_set_screen(ctx, s.screen);
        }
    } else if (starts_with(command, "player:")) {
        // Unreadable text counts as 0 and selects the first player; numbers out of range go to the
        // nearest end.
        ctx->selected_player = zel_clamp(number(command + 7), 0, ZEL_MAX_PLAYERS - 1);
    } else if (starts_with(command, "capbtn:")) {
        zel_capture_begin_key(ctx, number(command + 7));
    } else if (starts_with(command, "caphk:")) {
        int n = number(command + 6);
        if (n >= 0 && n < ZEL_HOTKEYS) zel_capture_begin_hotkey(ctx, n);
    } else if (starts_with(command, "size:")) {
        char *end;
        long w = strtol(command + 5, &end, 10);
        // For "size:1280x720" the first number stops at 'x' and the second starts behind it. With
        // no 'x' the height is 0 and the command has no effect.
        long h = *end == 'x' ? strtol(end + 1, nullptr, 10) : 0;
        if (w > 0 && h > 0 && w < 1 << 16 && h < 1 << 16 && window && window->window) {
            SDL_SetWindowSize(window->window, (int)w, (int)h);
            platform_refresh_metrics(window);
        }
    } else if (starts_with(command, "click:")) {
        click(window, command + 6);
    } else if (starts_with(command, "key:")) {
        const char *name = command + 4;
        SDL_Keycode key = strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
        if (key == SDLK_UNKNOWN)
            fprintf(stderr, "[dbg] unknown key: %s\n", name);
        else
            script_key_tap(window, key);
    } else if (starts_with(command, "text:")) {
        type_text(window, command + 5);
    } else if (starts_with(command, "wait:")) {
        int n = number(command + 5);
        // The current step is already used, so "wait:3" makes the next three steps idle and the
        // fourth runs the following command.
        script.wait = n > 0 ? n : 0;
    } else if (starts_with(command, "shot:")) {
        // Without a window both sizes are 0, which script_screenshot refuses.
        int w = window ? window->drawable_width : 0, h = window ? window->drawable_height : 0;
        script_screenshot(command + 5, w, h);
    } else {
        fprintf(stderr, "[dbg] unknown command: %s\n", command);
    }
}

} // namespace

void script_load() {
    script_load_text(getenv("VXN_SCRIPT"));
}

void script_load_text(const char *value) {
    // Drops an earlier script with its position and remaining wait, so a null or empty text leaves
    // no script active.
    memset(&script, 0, sizeof script);
    if (!value || !*value) return;
    // The split writes terminators into the text, so it works on a copy and not on the
    // environment's string.
    zel_copy(script.text, value);
    char *cursor = script.text;
    while (cursor) {
        char *piece = cursor;
        char *semicolon = strchr(cursor, ';');
        if (semicolon) {
            *semicolon = 0;
            cursor = semicolon + 1;
        } else {
            cursor = nullptr;
        }
        while (*piece == ' ' || *piece == '\t') piece++;
        // Empty pieces are skipped: "view:settings;; wait:2" gives two commands. Leading blanks
        // are removed but trailing ones stay part of the command. Pieces beyond
        // SCRIPT_MAX_COMMANDS are ignored.
        if (!*piece || script.count >= SCRIPT_MAX_COMMANDS) continue;
        script.commands[script.count++] = piece;
    }
    script.active = script.count > 0;
    if (script.active) fprintf(stderr, "[dbg] script: %d commands\n", script.count);
}

bool script_active() {
    return script.active;
}
int script_command_count() {
    return script.count;
}
const char *script_command(int index) {
    return index >= 0 && index < script.count ? script.commands[index] : nullptr;
}
int script_next_index() {
    return script.next;
}

bool script_step(PlatformWindow *window, launcher_context *ctx) {
    if (!script.active) return false;
    // A pending action holds the script, including its wait count, until the action is back to
    // none.
    if (ctx && ctx->action != ZEL_ACTION_NONE) return false;
    if (script.wait >= 1) {
        script.wait--;
        return false;
    }
    // Running out of commands reports true just as "quit" does, so a script without "quit" also
    // ends the launcher.
    if (script.next >= script.count) return true;
    const char *command = script.commands[script.next];
    // next is not advanced here, so the command is kept for a later step that has a context.
    if (!ctx && !context_free(command)) return false;
    script.next++;
    if (strcmp(command, "quit") == 0) return true;
    run(window, ctx, command);
    return false;
}

void script_step_frame(PlatformWindow *window, launcher_context *ctx) {
    if (script_step(window, ctx) && ctx) ctx->action = ZEL_ACTION_QUIT;
}

bool script_step_busy(PlatformWindow *window) {
    // There is no context to put a quit action in, so the caller must act on a true result itself.
    return script_step(window, nullptr);
}

bool script_screenshot(const char *path, int width, int height) {
    if (width <= 0 || height <= 0 || !path) return false;
    std::vector<uint8_t> rgba((size_t)width * height * 4);
    // The offsets below take each row as exactly width * 4 bytes. An alignment of 8 would pad rows
    // of odd width and skew the picture.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom of the window.
    std::vector<uint32_t> pixels((size_t)width * height);
    for (int y = 0; y < height; y++) {
        // For a height of 720, output row 0 is taken from GL row 719.
        const uint8_t *row = &rgba[(size_t)(height - 1 - y) * width * 4];
        for (int x = 0; x < width; x++) {
            const uint8_t *p = row + x * 4;
            // Bytes R, G, B of 12, 34, 56 (hex) become 0xFF123456. The alpha that was read is
            // replaced by full opacity.
            pixels[(size_t)y * width + x] =
                0xFF000000u | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        }
    }
    if (!png_write_rgb(path, pixels.data(), width, height)) {
        fprintf(stderr, "[dbg] shot FAILED -> %s\n", path);
        return false;
    }
    fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", path, width, height);
    return true;
}

void script_key_tap(PlatformWindow *window, int key) {
    Uint32 id = window_id(window);
    for (int down = 1; down >= 0; down--) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = 0;
        // Looked up from the key in the current layout, so handlers that test the scancode and
        // handlers that test the symbol both get a value. The modifiers are zero, so a tap cannot
        // stand for a key combination.
        event.key.keysym.scancode = SDL_GetScancodeFromKey((SDL_Keycode)key);
        event.key.keysym.sym = (SDL_Keycode)key;
        event.key.keysym.mod = 0;
        SDL_PushEvent(&event);
    }
}
