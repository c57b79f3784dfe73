// The progress window of a preparation: a small window of its own ("Quarle
// Duon 1979 Nubrix") with "Preparando tu ROM para jugar...", a moving bar
// and "Cancelar", drawn with Dear ImGui in a context of its own on SDL's
// software renderer. It lives while the preparation tool runs; the caller
// may be inside the launcher's frame, whose ImGui context is left as it was.
#pragma once

#include <stdint.h>

struct ImGuiContext;
struct SDL_Renderer;
struct SDL_Window;

struct PrepareWindow {
    SDL_Window *window; // null when no window was asked for
    SDL_Renderer *renderer;
    ImGuiContext *context;
    SDL_Window *owner; // the launcher's window: its input is dropped while this one shows
    SDL_Window *gl_window; // the OpenGL window and context current at the open, made current
    void *gl_context;      // again at the close (the launcher draws with them)
    uint32_t window_id, owner_id;
    bool video_started;    // this window started SDL's video subsystem
    bool cancel_requested; // Escape, Return on Cancelar, a click on it, a close, a quit
    bool quit_seen;        // the cancel came from SDL_QUIT, which the owner must see again
    bool pointer_known;    // the window's last mouse event was at pointer_x, pointer_y
    float pointer_x, pointer_y;
    int frames;
};

// With `show` false nothing is created and every member stays null. Throws
// Failure 1 when the window cannot be made.
void prepare_window_open(PrepareWindow *window, SDL_Window *owner, bool show);

// Waits up to `timeout_ms` for events, takes every queued one (the owner's
// are dropped; its close and SDL_QUIT cancel) and draws one frame.
void prepare_window_pump(PrepareWindow *window, int timeout_ms);

// Marks the cancel: the button is disabled and the label reads
// "Cancelando la preparacion...".
void prepare_window_request_cancel(PrepareWindow *window);

// Destroys what prepare_window_open made; safe to call again.
void prepare_window_close(PrepareWindow *window);

// Test only: called at the start of every pump once a frame was drawn (it
// may push events, look at the window or read its picture).
typedef void (*PrepareWindowHook)(PrepareWindow *window, void *user);
void prepare_window_set_hook(PrepareWindowHook hook, void *user);
