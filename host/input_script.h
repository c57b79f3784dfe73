// Scripted input: the pad script ("FRAME [P:]BUTTONS" lines) that drives the
// pads of headless runs and, when switched on, of the window, and the Zapper
// schedule ("FRAME X Y TRIGGER" lines) of headless runs.
#pragma once

#include <stddef.h>
#include <stdint.h>

// One step: from `frame` on, player's pad holds `buttons`.
struct InputStep {
    int32_t frame;
    uint8_t player; // 0..3
    uint8_t buttons;
};

// One Zapper row: from `frame` on, aim at (x, y) with the trigger as given.
struct ZapperRow {
    int32_t frame, x, y, trigger;
};

// Reads the pad script, replacing the one loaded before. Prints
// "input: ..." on success and the reason on failure (nothing is kept then).
bool input_script_load(const char *path);
// The same for a script's text already read (`name` for the messages).
bool input_script_load_text(const char *name, const char *text, size_t size);
void input_script_clear(void);
int input_script_step_count(void);
const InputStep *input_script_steps(void);
// Applies every step not yet applied whose frame is <= frame, in file order,
// to the four pad bytes the script keeps; pads hold their value until a later
// step changes them.
void input_script_apply(long frame);
// The four current pad bytes (players 1..4).
const uint8_t *input_script_pads(void);

// The window's use of the script: while switched on, window_input_step
// applies the due steps, copies min(count, 4) pad bytes out and returns true.
void window_input_enable(bool on);
bool window_input_step(long frame, uint8_t *pads, int count);

// Reads the Zapper schedule, replacing the one loaded before; prints the
// reason on failure (nothing is kept then).
bool zapper_input_load(const char *path);
bool zapper_input_load_text(const char *name, const char *text, size_t size);
void zapper_input_clear(void);
int zapper_input_row_count(void);
const ZapperRow *zapper_input_rows(void);
// Aims and triggers the Zapper for every row due at frame, in order.
void zapper_input_apply(long frame);
// Passes over the rows before frame without applying them (a loaded state
// already holds their effect).
void zapper_input_skip_before(long frame);
