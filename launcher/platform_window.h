// The launcher's window: SDL with the launcher's hints, a window (its own,
// or the host's shared one) with an OpenGL 3.3 core context, sized for the
// display and the UI scale, its metrics kept current; closing decides
// whether SDL is shut down.
#pragma once

struct SDL_Window;
struct SDL_Rect;

struct PlatformWindow {
    bool borrowed; // the host's window: not destroyed here
    SDL_Window *window;
    void *gl_context;
    int logical_width; // UI units
    int logical_height;
    int windowed_width; // the remembered windowed logical size
    int windowed_height;
    int drawable_width; // pixels
    int drawable_height;
    float scale; // UI scale
    float ratio; // window size / logical size (divides mouse coordinates)
    bool closed;
};

bool platform_open(PlatformWindow *window, const char *title, int logical_width, int logical_height,
                   SDL_Window **shared_slot);
void platform_close(PlatformWindow *window);
void platform_refresh_metrics(PlatformWindow *window);
void platform_present(PlatformWindow *window);

// A requested size shrunk to fit the usable bounds less 64 pixels on each
// axis (VXN_FORCE_USABLE_BOUNDS "WxH" stands in for the display's).
void platform_fit_to_usable_bounds(int *width, int *height);
void platform_place_window(PlatformWindow *window, int width, int height);
void platform_center_in_bounds(SDL_Window *window, const SDL_Rect *bounds, int width, int height,
                               int border_top, int border_left, int border_bottom,
                               int border_right);
// The outer frame centred in the bounds, never left of or above them: the
// window's position (inside its borders).
void platform_centered_position(const SDL_Rect *bounds, int width, int height, int border_top,
                                int border_left, int border_bottom, int border_right, int *x,
                                int *y);

// The metrics of a window of the given window and drawable sizes: UI scale
// (the drawable's density, else the display's DPI / 96 when larger; a forced
// scale above 0 replaces it), logical size and window-to-logical ratio.
struct WindowMetrics {
    float scale;
    int logical_width;
    int logical_height;
    float ratio;
};
WindowMetrics platform_metrics(int window_width, int window_height, int drawable_width,
                               int drawable_height, float dpi_scale, float forced_scale);

// Where a window of `width` x `height` logical units goes inside usable
// bounds, for a ratio and window borders: its size in window units, its
// position, and whether it is to be maximised (it did not fit).
struct WindowPlacement {
    int width, height;
    int x, y;
    bool maximise;
};
WindowPlacement platform_placement(const SDL_Rect *bounds, float ratio, int border_top,
                                   int border_left, int border_bottom, int border_right, int width,
                                   int height);
// A requested size fitted into bounds of `bounds_width` x `bounds_height`.
void platform_fit_size(int bounds_width, int bounds_height, int *width, int *height);

// VXN_FORCE_SCALE when it lies in (1, 4]; 0 otherwise.
float platform_forced_scale();
// VXN_FORCE_USABLE_BOUNDS as a size; false when unset or malformed.
bool platform_forced_bounds(int *width, int *height);
