/*
 * Runs the side jobs of the game window: saved states, screenshots, toasts, controller handles,
 * synthetic keys and settings writes. Most of them meet in the window state from game_window(),
 * whose frame counter, toast text, renderer and running flag are read or written here; the game
 * path, the screenshot number and the controller list are kept in this unit. A state shortcut goes
 * from path building through state_save or state_load to one shared report that raises the toast
 * and prints the log line. The game path has to be set before a state path is built, or the file
 * gets the fallback name.
 */
#include "host/window_services.h"

#include <errno.h>
#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "console/event_ring.h"
#include "host/game_extension.h"
#include "host/game_window.h"
#include "host/png_writer.h"
#include "host/save_state.h"
#include "host/settings_file.h"
#include "host/settings_folder.h"
#include "host/window_launch.h"
#include "host/window_render.h"

namespace {

// The same index names one controller in both arrays. Entries 0 to count - 1 are filled, and their
// handles stay open until close_game_controllers.
struct OpenControllers {
    SDL_GameController *handles[INPUT_CONTROLLERS];
    char guids[INPUT_CONTROLLERS][INPUT_GUID_CHARS];
    int count;
};

char game_path_text[GAME_PATH_CHARS + 1];
uint32_t screenshot_counter; // the number tried next; never reset
OpenControllers controllers;

// The part of a path after its last "/" or "\".
const char *file_name_of(const char *path) {
    // The result points into the argument. A path that ends in a separator gives an empty string,
    // which state_file_path replaces with "game".
    const char *name = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

} // namespace

void set_game_path(const char *path) {
    // Null clears the path; text beyond GAME_PATH_CHARS is cut.
    snprintf(game_path_text, sizeof game_path_text, "%s", path ? path : "");
}

const char *game_path(void) {
    return game_path_text;
}

int state_file_path(char *out, size_t size) {
    char name[512];
    const char *base = file_name_of(game_path_text);
    snprintf(name, sizeof name, "%.511s", base[0] ? base : "game");
    char *dot = strrchr(name, '.');
    // Only the last extension goes: "roms/Quest.v2.nes" gives "Quest.v2".
    if (dot && dot != name) *dot = 0;

    char folder[SETTINGS_PATH_CAPACITY];
    // A folder that cannot be made still names where the state belongs; the
    // save then fails with its own message.
    if (!saves_folder(folder, sizeof folder)) {
        // Eight bytes shorter than folder, so that "/saves" and the terminator (seven bytes) still
        // fit behind the longest settings path.
        char settings[SETTINGS_PATH_CAPACITY - 8];
        if (!settings_folder(settings, sizeof settings)) snprintf(settings, sizeof settings, ".");
        snprintf(folder, sizeof folder, "%s/saves", settings);
    }
    return snprintf(out, size, "%s/%s.%s", folder, name,
                    game_window()->disk_program ? "state" : "cycstate");
}

namespace {

// The notice and the "[cyc state]" line of a save or a load.
bool report_state(bool ok, const char *done, const char *failed, const char *message) {
    const char *title = ok ? done : failed;
    show_toast(title, ok ? "" : message);
    // The ": " separator is printed only for a failure that brought a message. The flush below
    // lets a reader on a pipe see the line at once.
    printf("[cyc state] f=%" PRIu32 " %s%s%s\n", game_window()->frame, title,
           !ok && message[0] ? ": " : "", ok ? "" : message);
    fflush(stdout);
    return ok;
}

} // namespace

// The state shortcut's save or load at the window's state path.
static bool state_at_window_path(bool save) {
    char path[STATE_PATH_CAPACITY];
    char message[STATE_MESSAGE_CHARS] = "";
    const int length = state_file_path(path, sizeof path);
    bool ok = false;
    // snprintf's length leaves out the terminator, so a length equal to the buffer size already
    // means a cut path. Going on would save or load under a shortened name.
    if (length < 0 || (size_t)length >= sizeof path)
        snprintf(message, sizeof message, "the save state's path is too long");
    else
        ok = save ? state_save(path, message, sizeof message)
                  : state_load(path, message, sizeof message);
    if (save) return report_state(ok, "STATE SAVED", "STATE NOT SAVED", message);
    // Has to come before the report, which prints the frame counter: the log line then shows the
    // loaded state's frame.
    if (ok) window_state_loaded();
    return report_state(ok, "STATE LOADED", "STATE NOT LOADED", message);
}

bool on_save_state(void) {
    return state_at_window_path(true);
}

bool on_load_state(void) {
    return state_at_window_path(false);
}

void window_state_loaded(void) {
    game_window()->frame = event_ring_frame;
    game_ext_state_loaded();
}

void show_toast(const char *title, const char *body) {
    GameWindowState *w = game_window();
    snprintf(w->toast_title, sizeof w->toast_title, "%s", title ? title : "");
    snprintf(w->toast_body, sizeof w->toast_body, "%s", body ? body : "");
    // A new toast overwrites the one on show and starts its own 2500 ms.
    w->toast_expiry = SDL_GetTicks64() + 2500;
}

void take_screenshot(void) {
    GameWindowState *w = game_window();
    char name[32];
    for (;;) {
        snprintf(name, sizeof name, "cyc_shot_%04" PRIu32 ".png", screenshot_counter);
        // Advanced before the result is known, so a number is tried once per run whether or not
        // its file could be made.
        screenshot_counter += 1;
        // O_EXCL makes the existence test and the creation one step. The empty file holds the name
        // until the PNG writer opens it by path.
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            break;
        }
        // Only a taken name is worth another number. Another error, such as a folder without write
        // permission, would come back for each number and the loop would not end.
        if (errno == EEXIST) continue;
        fprintf(stderr, "cannot create screenshot %s (%s)\n", name, strerror(errno));
        return;
    }
    int width = 0, height = 0;
    // A width of 0 makes the read-back refuse, which leads to the unlink below, so the reserved
    // empty file does not stay behind.
    if (!w->renderer || SDL_GetRendererOutputSize(w->renderer, &width, &height) != 0) width = 0;
    if (screenshot_readback(name, width, height, nullptr, 0)) {
        printf("saved %s\n", name);
        fflush(stdout);
        return;
    }
    unlink(name);
    fprintf(stderr, "cannot write screenshot %s\n", name);
}

bool screenshot_readback(const char *path, int width, int height, char *reason, size_t capacity) {
    char ignored[8];
    // With no usable reason buffer the messages go to a small scratch array, cut to fit, and the
    // code below needs no null checks.
    if (!reason || capacity == 0) {
        reason = ignored;
        capacity = sizeof ignored;
    }
    SDL_Renderer *renderer = game_window()->renderer;
    if (!renderer || width <= 0 || height <= 0) {
        snprintf(reason, capacity, "the window shows nothing to read");
        return false;
    }
    // Widened to size_t before multiplying, so the product is not computed in int. Four bytes per
    // pixel match ARGB8888 and the pitch of width * 4.
    uint32_t *pixels = (uint32_t *)malloc((size_t)width * (size_t)height * 4);
    if (!pixels) {
        snprintf(reason, capacity, "out of memory for %dx%d pixels", width, height);
        return false;
    }
    render_output_view();
    const bool read =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, width * 4) == 0;
    // SDL's error text is fetched before the view is restored, because later SDL calls may replace
    // it. The restore runs after a failed read too.
    if (!read) snprintf(reason, capacity, "cannot read the window's picture: %s", SDL_GetError());
    render_restore_view();
    bool written = false;
    if (read) {
        // Cleared first, so that a zero after a failed write means no system call reported an
        // error, and the size message is chosen.
        errno = 0;
        written = png_write_rgb(path, pixels, width, height);
        if (!written)
            snprintf(reason, capacity, "cannot write %s: %s", path,
                     errno ? strerror(errno) : "the picture is too large for a PNG file");
    }
    free(pixels);
    return read && written;
}

void close_game_controllers(void) {
    for (int i = 0; i < controllers.count; i++) SDL_GameControllerClose(controllers.handles[i]);
    // Sets count to 0 as well, so a second close does nothing and open_controller gives null.
    // Handles fetched earlier must not be used after this.
    memset(&controllers, 0, sizeof controllers);
}

void open_game_controllers(void) {
    close_game_controllers();
    const int joysticks = SDL_NumJoysticks();
    for (int i = 0; i < joysticks && controllers.count < INPUT_CONTROLLERS; i++) {
        // i counts SDL's devices, slot counts the opened controllers. With a plain joystick at 0
        // and controllers at 1 and 2, the controllers get slots 0 and 1.
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController *handle = SDL_GameControllerOpen(i);
        if (!handle) continue;
        const int slot = controllers.count++;
        controllers.handles[slot] = handle;
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(handle)),
                                  controllers.guids[slot], INPUT_GUID_CHARS);
        const char *name = SDL_GameControllerName(handle);
        printf("[cyc input] controller %d: %s (%s)\n", slot, name ? name : "",
               controllers.guids[slot]);
    }
    fflush(stdout);
}

int open_controller_count(void) {
    return controllers.count;
}

SDL_GameController *open_controller(int index) {
    return index >= 0 && index < controllers.count ? controllers.handles[index] : nullptr;
}

const char *open_controller_guid(int index) {
    return index >= 0 && index < controllers.count ? controllers.guids[index] : "";
}

void inject_key(int scancode, bool down) {
    SDL_Event event;
    // Leaves the modifier and repeat fields at zero.
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = (SDL_Scancode)scancode;
    // The key code follows the current keyboard layout, so one scancode can give different symbols
    // on different layouts.
    event.key.keysym.sym = SDL_GetKeyFromScancode((SDL_Scancode)scancode);
    SDL_Window *window = game_window()->window;
    event.key.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

void settings_save_now(void) {
    const char *path = window_config_path();
    // An empty config path means there is nowhere to save, and the call does nothing.
    if (path[0]) settings_save(host_settings(), path, settings_title_hooks());
}

void on_settings_changed(void) {
    settings_save_now();
}

uint32_t menu_host_frame(void) {
    return game_window()->frame;
}

uint64_t menu_host_ticks(void) {
    return SDL_GetTicks64();
}

void menu_host_quit(void) {
    game_window()->running = false;
}
