// A developer switch for driving the launcher window without a person:
// VXN_SCRIPT holds ';'-separated commands that the frame loop runs one per
// frame (resize, click, keys, text, waits, screenshots, screens, binding
// captures). When they run out, or at "quit", the launcher quits.
// Diagnostics go to standard error tagged "[dbg]". UI thread only.
#pragma once

struct launcher_context;
struct PlatformWindow;

enum { SCRIPT_TEXT_BYTES = 2048, SCRIPT_MAX_COMMANDS = 64 };

// Reads VXN_SCRIPT (once per launcher run, before the frame loop).
void script_load();
// Loads from a text instead of the variable (null or empty: inactive).
void script_load_text(const char *text);
bool script_active();
int script_command_count();
const char *script_command(int index);
int script_next_index();

// Runs at most one command; true when the script is finished (every
// command consumed, or "quit"). Without a context only the commands that
// need none run; others wait.
bool script_step(PlatformWindow *window, launcher_context *ctx);
// The step of a normal frame: a finished script sets the quit action.
void script_step_frame(PlatformWindow *window, launcher_context *ctx);
// The step while a mod job runs: true when the script finished.
bool script_step_busy(PlatformWindow *window);

// The back buffer as an RGB PNG file, the first row at the top.
bool script_screenshot(const char *path, int width, int height);
// A key-down and key-up of the key pushed as SDL events.
void script_key_tap(PlatformWindow *window, int key);
