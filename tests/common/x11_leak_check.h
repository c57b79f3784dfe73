// What the leak checker of sanitizer builds needs around an SDL window on
// X11. Include it in one file of a program, and call
// keep_x_libraries_loaded() before SDL opens its video.
#pragma once

#include <dlfcn.h>

// SDL's session-bus connection under X11 keeps a buffer that libdbus frees
// only at dbus_shutdown, which nothing calls.
extern "C" const char *__lsan_default_suppressions(void) {
    return "leak:libdbus-1.so\n";
}

// SDL loads the X11 and OpenGL libraries itself (and the EGL ones for its
// offscreen driver) and unloads them at SDL_Quit; what they keep for the
// process (Xlib's, Mesa's) then looks leaked to the leak checker of
// sanitizer builds, which cannot see into an unloaded library. Kept loaded,
// it stays reachable.
inline void keep_x_libraries_loaded(void) {
    static const char *const libraries[] = {
        "libX11.so.6",      "libXext.so.6",
        "libXcursor.so.1",  "libXi.so.6",
        "libXrandr.so.2",   "libXss.so.1",
        "libXfixes.so.3",   "libGL.so.1",
        "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "libEGL.so.1",      "libEGL_mesa.so.0",
        "libgbm.so.1",      "libglapi.so.0",
    };
    for (const char *name : libraries) dlopen(name, RTLD_NOW | RTLD_NODELETE);
}
