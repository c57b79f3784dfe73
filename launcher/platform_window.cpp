/*
 * Opens, measures, places and closes an SDL window with an OpenGL 3.3 core context. platform_open
 * starts SDL, shrinks the wanted size to the display, creates or borrows the window, measures it
 * and, if it owns it, places it. The arithmetic works on plain numbers, while compute_metrics and
 * usable_bounds fetch those numbers from SDL or from environment overrides. Three units meet here:
 * logical size, window size and drawable pixels; ratio turns logical into window units. A window
 * handed over through a shared slot belongs to the host, so platform_close leaves it and SDL
 * running.
 */
#include "launcher/platform_window.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "launcher/boot_timing.h"
#include "launcher/launcher_run.h"

namespace {

// Closing the window may shut SDL down (the host keeps it for its game
// window otherwise).
bool may_quit_sdl = true;

const Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// An empty value counts as not set.
bool env_set(const char *name) {
    const char *value = getenv(name);
    return value && *value;
}

void compute_metrics(PlatformWindow *w) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w->window, &ww, &wh);
    SDL_GL_GetDrawableSize(w->window, &dw, &dh);
    float dpi = 0, dpi_scale = 0;
    int display = SDL_GetWindowDisplayIndex(w->window);
    // If the display or its DPI is unknown, the scale stays 0 and platform_metrics ignores it. The
    // horizontal DPI is compared with 96, the 100 percent value on Windows, so 144 gives 1.5.
    if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) == 0)
        dpi_scale = dpi / 96.0f;
    WindowMetrics m = platform_metrics(ww, wh, dw, dh, dpi_scale, platform_forced_scale());
    w->scale = m.scale;
    w->logical_width = m.logical_width;
    w->logical_height = m.logical_height;
    w->drawable_width = dw;
    w->drawable_height = dh;
    w->ratio = m.ratio;
}

bool usable_bounds(SDL_Window *window, SDL_Rect *bounds) {
    int fw, fh;
    // Forced bounds replace the display query and start at the origin.
    if (platform_forced_bounds(&fw, &fh)) {
        *bounds = SDL_Rect{0, 0, fw, fh};
        return true;
    }
    // Before a window exists, and when its display cannot be told, the first display is used.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    return SDL_GetDisplayUsableBounds(display, bounds) == 0;
}

} // namespace

void zel_platform_keep_sdl(int keep) {
    may_quit_sdl = keep == 0;
}

// Returns 0 for "not forced". Values above 1 and up to 4 count; 1, 5 and text that is no number
// give 0.
float platform_forced_scale() {
    const char *text = getenv("VXN_FORCE_SCALE");
    if (!text || !*text) return 0;
    float v = strtof(text, nullptr);
    return v > 1.0f && v <= 4.0f ? v : 0.0f;
}

bool platform_forced_bounds(int *width, int *height) {
    const char *text = getenv("VXN_FORCE_USABLE_BOUNDS");
    if (!text || !*text) return false;
    char *end;
    // Accepts "1280x720" with either case of x. Both sides have to lie between 1 and 1048576, and
    // trailing text such as "1280x720p" is refused. The outputs are written after the checks, so a
    // refusal leaves them untouched.
    long w = strtol(text, &end, 10);
    if (*end != 'x' && *end != 'X') return false;
    long h = strtol(end + 1, &end, 10);
    if (*end || w <= 0 || h <= 0 || w > 1 << 20 || h > 1 << 20) return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

WindowMetrics platform_metrics(int ww, int wh, int dw, int dh, float dpi_scale, float forced) {
    WindowMetrics m;
    float scale = ww > 0 ? (float)dw / (float)ww : 1.0f;
    // When the drawable is no larger than the window, SDL reports no scaling, and the display's
    // DPI is used instead if it is higher.
    if (scale <= 1.001f && dpi_scale > scale) scale = dpi_scale;
    // Written as a negation so that NaN is caught along with zero and negative values; the scale
    // is a divisor below.
    if (!(scale > 0)) scale = 1;
    if (forced > 0) scale = forced;
    m.scale = scale;
    m.logical_width = ww;
    m.logical_height = wh;
    // The logical size shrinks when the window is counted in raw pixels: 1920x1080 for both sizes
    // at 1.5 gives 1280x720 and a ratio of 1.5. When the window is already in scaled units, 1440
    // wide with a 2880 drawable, the logical width stays 1440 and the ratio is 1.
    if (scale > 1 && ((dw == ww && dh == wh) || forced > 0)) {
        m.logical_width = (int)(dw / scale);
        m.logical_height = (int)(dh / scale);
    }
    m.ratio = m.logical_width > 0 ? (float)ww / (float)m.logical_width : 1.0f;
    return m;
}

void platform_fit_size(int bounds_width, int bounds_height, int *width, int *height) {
    // Leaves 64 units free in each direction. Bounds with no room beyond that, or an empty size,
    // leave the size as it is.
    if (bounds_width <= 64 || bounds_height <= 64 || *width <= 0 || *height <= 0) return;
    int aw = bounds_width - 64, ah = bounds_height - 64;
    if (*width <= aw && *height <= ah) return;
    double fx = (double)aw / *width, fy = (double)ah / *height;
    // The tighter side decides, which keeps the proportions. 1280x800 in bounds of 1366x728 has
    // 1302x664 of room; the height gives 0.83, so the result is 1062x664.
    double factor = fx < fy ? fx : fy;
    if (!(factor > 0 && factor < 1)) return;
    // A tiny allowance so that the limiting side lands exactly on its room.
    int h = (int)(*height * factor + 1e-9);
    // The floor applies when the bounds leave at least 600 after the 64 units, so it cannot push
    // the window past its room. The width floor below works alike: 884 - 64 = 820.
    if (bounds_height >= 664 && h < 600) h = 600;
    int w = (int)(*width * factor + 1e-9);
    if (bounds_width >= 884 && w < 820) w = 820;
    *width = w < aw ? w : aw;
    *height = h < ah ? h : ah;
}

void platform_fit_to_usable_bounds(int *width, int *height) {
    SDL_Rect bounds;
    if (usable_bounds(nullptr, &bounds)) platform_fit_size(bounds.w, bounds.h, width, height);
}

WindowPlacement platform_placement(const SDL_Rect *bounds, float ratio, int top, int left,
                                   int bottom, int right, int width, int height) {
    WindowPlacement p{};
    // Sixteen logical units on both sides, in window units: a ratio of 1.5 gives 2 * 24 = 48.
    int margin = 2 * (int)(ratio * 16);
    int aw = bounds->w - margin - left - right;
    int ah = bounds->h - margin - top - bottom;
    int tw = (int)(width * ratio), th = (int)(height * ratio);
    // The wanted size is also kept when the margins and borders use up the bounds, as cutting it
    // to the room would give zero or less. Otherwise it is cut to the room and the window is
    // maximised.
    if ((tw <= aw && th <= ah) || aw <= 0 || ah <= 0) {
        p.width = tw;
        p.height = th;
    } else {
        p.width = tw < aw ? tw : aw;
        p.height = th < ah ? th : ah;
        p.maximise = true;
    }
    platform_centered_position(bounds, p.width, p.height, top, left, bottom, right, &p.x, &p.y);
    return p;
}

void platform_centered_position(const SDL_Rect *bounds, int width, int height, int border_top,
                                int border_left, int border_bottom, int border_right, int *x,
                                int *y) {
    // Centres the frame with its borders but returns the corner of the client area, which is what
    // SDL positions. A 1280 wide window with 8 unit borders on a 1920 wide display has its frame
    // at 312 and its client area at 320.
    int outer_w = width + border_left + border_right;
    int outer_h = height + border_top + border_bottom;
    int ox = bounds->x + (bounds->w - outer_w) / 2;
    int oy = bounds->y + (bounds->h - outer_h) / 2;
    // A frame larger than the bounds would start before them and hide the title bar, so it is
    // moved to their edge.
    if (ox < bounds->x) ox = bounds->x;
    if (oy < bounds->y) oy = bounds->y;
    *x = ox + border_left;
    *y = oy + border_top;
}

void platform_center_in_bounds(SDL_Window *window, const SDL_Rect *bounds, int width, int height,
                               int border_top, int border_left, int border_bottom,
                               int border_right) {
    int x, y;
    platform_centered_position(bounds, width, height, border_top, border_left, border_bottom,
                               border_right, &x, &y);
    SDL_SetWindowPosition(window, x, y);
}

void platform_place_window(PlatformWindow *w, int width, int height) {
    if (!w || !w->window) return;
    SDL_Rect bounds;
    if (!usable_bounds(w->window, &bounds)) {
        // Without bounds the window is left alone at a ratio of 1; otherwise the size is scaled
        // and SDL centres it.
        if (w->ratio != 1.0f) {
            SDL_SetWindowSize(w->window, (int)(width * w->ratio), (int)(height * w->ratio));
            SDL_SetWindowPosition(w->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        compute_metrics(w);
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    // Some platforms cannot report borders; the placement then works without them.
    if (SDL_GetWindowBordersSize(w->window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    WindowPlacement p =
        platform_placement(&bounds, w->ratio, top, left, bottom, right, width, height);
    // The normal size and position are set before maximising, so that they are what a restore
    // returns to.
    SDL_SetWindowSize(w->window, p.width, p.height);
    SDL_SetWindowPosition(w->window, p.x, p.y);
    if (p.maximise) SDL_MaximizeWindow(w->window);
    // The new size or display may change the scale, so the metrics are taken again.
    compute_metrics(w);
}

void platform_refresh_metrics(PlatformWindow *w) {
    if (w && w->window) compute_metrics(w);
}

void platform_present(PlatformWindow *w) {
    if (w && w->window) SDL_GL_SwapWindow(w->window);
}

bool platform_open(PlatformWindow *w, const char *title, int logical_width, int logical_height,
                   SDL_Window **shared_slot) {
    // Wipes the structure, handles included, so it must not still hold an open window.
    memset(w, 0, sizeof *w);
    boot_timing_mark("zel:platform_open:begin");
    // Tells SDL that the program has its own entry point; it has to come before SDL is
    // initialised.
    SDL_SetMainReady();
    // The DPI hints have to be set before the video subsystem starts. Scaling by SDL is turned off
    // because platform_metrics works it out here.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "0");
    // The default priority lets a value that the host or the environment has already set win.
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_HIDAPI_PS5, "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_HIDAPI_PS5_RUMBLE, "1", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0", SDL_HINT_DEFAULT);
    Uint32 wanted = kSubsystems;
    // With a shared slot, the subsystems the host already runs are left out, so their reference
    // counts do not rise.
    if (shared_slot) wanted &= ~SDL_WasInit(kSubsystems);
    if (wanted && SDL_InitSubSystem(wanted) != 0) {
        fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_version version;
    SDL_GetVersion(&version);
    fprintf(stderr, "[launcher] SDL runtime %u.%u.%u (%s)\n", version.major, version.minor,
            version.patch, SDL_GetRevision());
    // SDL reads the attributes when it creates the window and the context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int width = logical_width, height = logical_height;
    platform_fit_to_usable_bounds(&width, &height);
    float forced = platform_forced_scale();
    // A forced scale enlarges the created window, so that dividing by the scale later gives back
    // the fitted logical size.
    int create_w = forced > 0 ? (int)(width * forced) : width;
    int create_h = forced > 0 ? (int)(height * forced) : height;
    // Hiding takes both variables; one alone leaves the window visible.
    bool hidden = env_set("VXN_SCRIPT") && env_set("VXN_TEST_HIDDEN");

    if (shared_slot && *shared_slot) {
        w->window = *shared_slot;
        w->borrowed = true;
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL |
                       (hidden ? SDL_WINDOW_HIDDEN : 0);
        w->window = SDL_CreateWindow(title && *title ? title : "Launcher", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, create_w, create_h, flags);
        if (!w->window) {
            fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
            // Quitting SDL is limited to a window without a shared slot, since a host that passes
            // one may be using SDL itself.
            if (may_quit_sdl && !shared_slot) SDL_Quit();
            return false;
        }
    }
    w->gl_context = SDL_GL_CreateContext(w->window);
    if (!w->gl_context) {
        fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        // A borrowed window survives the failure, because the slot still refers to it.
        if (!w->borrowed) SDL_DestroyWindow(w->window);
        w->window = nullptr;
        if (may_quit_sdl && !shared_slot) SDL_Quit();
        return false;
    }
    if (shared_slot) {
        // The host keeps the window for its game and destroys it at exit.
        *shared_slot = w->window;
        // From here a freshly created window is treated like one that was passed in: it is not
        // raised, placed or destroyed by this code.
        w->borrowed = true;
    }
    SDL_GL_MakeCurrent(w->window, w->gl_context);
    SDL_GL_SetSwapInterval(1);
    if (!hidden && !w->borrowed) SDL_RaiseWindow(w->window);
    // Has to come before the placement, which multiplies by the ratio.
    compute_metrics(w);
    if (!w->borrowed) platform_place_window(w, width, height);
    // Keeps the fitted logical size, not the size enlarged by a forced scale.
    w->windowed_width = width;
    w->windowed_height = height;
    boot_timing_mark("zel:platform_open:window+gl_ready");
    return true;
}

void platform_close(PlatformWindow *w) {
    if (!w) return;
    // The context goes before the window it was created for.
    if (w->gl_context) SDL_GL_DeleteContext(w->gl_context);
    w->gl_context = nullptr;
    if (w->window && !w->borrowed) SDL_DestroyWindow(w->window);
    w->window = nullptr;
    // Puts the GL attributes back to SDL's defaults, so a window the host creates later does not
    // inherit the values set in platform_open.
    SDL_GL_ResetAttributes();
    if (may_quit_sdl && !w->borrowed) SDL_Quit();
}
