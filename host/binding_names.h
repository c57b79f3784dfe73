// Names of bindings as config.ini stores them and labels as the player sees
// them. Key names are SDL's scancode names ("Return", "Left Shift");
// controller inputs are SDL's game-controller names: buttons ("a",
// "leftshoulder"), axis directions ("lefttrigger+", "leftx-") and chords of
// buttons joined by "+" ("a+b"). SDL needs no initialisation for these.
#pragma once

#include <stddef.h>

#include "host/input_bindings.h"

// ASCII case-insensitive equality.
bool equals_nocase(const char *a, const char *b);

// A key name to its keyboard code: leading spaces and tabs are skipped;
// empty or "none" (any case) gives 0; else SDL's scancode of that name, or
// one of the aliases enter, esc, lshift, rshift, lctrl, rctrl. False for
// anything else.
bool parse_key_name(const char *text, int32_t *code);
// SDL's name of a scancode 1..511; "None" for 0, other values and codes
// without a name.
void format_key_name(int32_t code, char *out, size_t size);

// A controller input name to its code: at most 127 characters after leading
// blanks, cut at the first ",", trailing blanks removed, any case. Empty or
// "none" gives 0; a name ending in "+" or "-" is an axis direction; else one
// or more button names joined by "+" (one distinct button gives its button
// code, several a chord). False for anything unrecognised.
bool parse_pad_input(const char *text, int32_t *code);
// The name of a controller code as parse_pad_input reads it back; "none" for
// 0, negative codes and codes without a name.
void format_pad_input(int32_t code, char *out, size_t size);

// The upper-case label of a binding pair for the player, e.g. "Z / LB":
// the key's name, then the controller input with the short names LB, RB,
// L3, R3, BACK, START, GUIDE, LT and RT; "DISK" when neither is bound.
void binding_label(const BindingPair *pair, char *out, size_t size);

// "a", "b", "select", "start", "up", "down", "left", "right" for 0..7.
const char *input_action_name(int index);
// "disk", "menu", "fast_forward", "screenshot", "fullscreen", "save_state",
// "load_state" for the ShortcutId values.
const char *shortcut_name(int index);
// The player-facing label of a shortcut ("Menú", "Pantalla completa", ...).
// Out-of-range indices give "" in all three.
const char *shortcut_label(int index);
