// The pause page's colour picker without its drawing: the hue, saturation
// and brightness of each shade, the steps its keys make (hue by 1/72 round
// the circle, saturation and brightness by 0.05 within 0..1), the rows they
// move between, and storing or dropping the picked colours. The drawing
// (host/runtime_menu_draw.cpp) and the control server's navigation both
// drive it.
#pragma once

#include <stdint.h>

#include "host/runtime_menu_object.h"

// The picker's keys.
enum PickerKey {
    PICKER_KEY_UP,
    PICKER_KEY_DOWN,
    PICKER_KEY_LEFT,
    PICKER_KEY_RIGHT,
    PICKER_KEY_ACCEPT,
    PICKER_KEY_CANCEL,
};

// The picker's rows: a triple has the shade row 0 before hue, saturation
// and brightness (1..3); a single colour only the last three.
enum { PICKER_ROW_SHADE = 0, PICKER_ROW_HUE = 1, PICKER_ROW_SATURATION = 2, PICKER_ROW_VALUE = 3 };

// Hue 0..1 by `direction` 72nds of the circle, wrapping.
float picker_hue_step(float hue, int direction);
// Saturation or brightness by `direction` x 0.05, within 0..1.
float picker_unit_step(float value, int direction);
// The next row up (-1) or down (+1), wrapping over the picker's rows.
int picker_row_step(int row, int direction, bool triple);

// 0xRRGGBB to hue, saturation and value (each 0..1), and back with each
// channel rounded from 255 x its component.
void picker_rgb_to_hsv(uint32_t rgb, float *hue, float *saturation, float *value);
uint32_t picker_hsv_to_rgb(float hue, float saturation, float value);

bool picker_is_triple(const RuntimeMenuPicker *picker);
// Works out every shade's HSV from the working colours, once.
void picker_ensure_hsv(RuntimeMenuPicker *picker);

// One key: rows move, values change (the working colour follows at once),
// accept stores the colours and closes the picker when that succeeds,
// cancel closes it without storing. Returns the key's effect: 1 stored, -1
// closed without storing, 0 otherwise.
int picker_key(RuntimeMenu *menu, int key);
