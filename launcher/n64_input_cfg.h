// The n64 profile's input.cfg: a keyboard device ("kb", 0) and one
// controller device shared by all gamepads ("pad", 1), two bindings per
// console input. Per-pad layouts live in the pad-binding store instead.
#pragma once

#include <stddef.h>

enum { N64_DEVICES = 2, N64_INPUTS = 18, N64_INDEXES = 2 };

// Binding kinds; an unbound entry is (none, -1).
enum {
    N64_BIND_NONE = 0,
    N64_BIND_KEY = 1,
    N64_BIND_BUTTON = 2,
    N64_BIND_AXIS_POSITIVE = 3,
    N64_BIND_AXIS_NEGATIVE = 4,
    N64_BIND_JOY_BUTTON = 5,
    N64_BIND_JOY_AXIS_POSITIVE = 6,
    N64_BIND_JOY_AXIS_NEGATIVE = 7,
};

void n64_input_cfg_load(const char *path);
// (none, -1) out of range.
void n64_input_cfg_get(const char *path, int device, int input, int index, int *kind, int *value);
void n64_input_cfg_set(const char *path, int device, int input, int index, int kind, int value);
void n64_input_cfg_reset_device(const char *path, int device);
void n64_input_cfg_write(const char *path);
void n64_binding_label(int kind, int value, char *out, size_t size);
