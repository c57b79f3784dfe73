// Key and controller input names of the binding files and labels, all from
// SDL's own tables (which need no SDL_Init): a file stores SDL's scancode
// name, a label shows it.
#pragma once

#include <stddef.h>

enum { ZEL_MOUSE_CODE_FIRST = 513, ZEL_MOUSE_CODE_LAST = 517 };

// A key name of a file as a scancode: empty gives 0; SDL's lookup by name
// first, then the aliases ("enter", "lshift", "esc", "backslash" ...). The NES
// form knows no Alt aliases and no mouse buttons; the full form also reads
// "lalt", "ralt", "mouse1".."mouse5", "lmb", "mmb", "rmb". Anything else,
// "None" included, is 0.
int parse_bind_key_name(const char *text, bool nes_form);
// The name a file stores: "None" for 0 and codes without a name, "Mouse1" to
// "Mouse5" for 513..517 when `mouse` is set, else SDL's scancode name.
const char *bind_key_file_name(int code, bool mouse);
// The label a page shows: "(unbound)", "Mouse1".."Mouse5" or SDL's name.
const char *bind_key_label(int code);
// SDL's scancode name alone, "(unbound)" for 0, negative codes and codes
// without a name (the host's key bindings, which know no mouse buttons).
const char *bind_scancode_label(int code);
// SDL's game-controller names ("a", "dpup", "leftx"), or null.
const char *bind_pad_button_name(int button);
const char *bind_pad_axis_name(int axis);
// An axis as SDL's name with "+" or "-" by the direction's sign ("axis"
// without a name).
void bind_pad_axis_text(int axis, int direction, char *out, size_t size);
