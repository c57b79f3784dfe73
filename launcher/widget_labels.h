// Texts the launcher's rows show: controller input names, binding labels,
// the console family of a display name, and text fitted from the left.
#pragma once

#include <stddef.h>

// SDL's game-controller name of a button with the launcher's words for a
// few ("select", "l3", "r3", "l1", "r1"); "button" for an unknown one.
const char *zel_pad_button_name(int button);
// The display text of a controller binding_code: "(unbound)", a button name,
// an axis name with '+' or '-', or a chord's button names joined by " + "
// (lowest bit first).
void zel_pad_binding_label(int code, char *out, size_t size);
// 1 PlayStation, 2 Game Boy Advance, 3 Super Nintendo, 0 any other (exact
// letter case, substrings).
int zel_console_family(const char *display_name);
// The text when it fits `width` (current font); else its shortest tail,
// behind "…", that fits, dropping whole characters from the left; "…"
// alone when none fits. Returns `out`.
const char *zel_fit_text_left(const char *text, float width, char *out, size_t size);
