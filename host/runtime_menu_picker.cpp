/*
 * Turns key presses into edits of the colours being picked. Colours arrive as RGB and are
 * converted once to hue, saturation and value; from then on the keys step those floats, and the
 * RGB of the edited shade is derived from them. The HSV floats are the source while the picker is
 * open, so a shade dimmed to black keeps its hue. Accepting hands the RGB values to the menu's
 * setters, and a refusal there leaves the picker open.
 */
#include "host/runtime_menu_picker.h"

#include <math.h>

namespace {

const float HUE_STEP = 1.0f / 72.0f;
const float UNIT_STEP = 0.05f;

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

uint32_t channel(float component) {
    return (uint32_t)lroundf(clamp01(component) * 255.0f);
}

// The working colour of the shade being edited, from its HSV.
void update_shade(RuntimeMenuPicker *p) {
    // Only the edited shade is rewritten, so shades the user does not touch keep their exact RGB.
    const int s = p->shade;
    p->triple[s] = picker_hsv_to_rgb(p->hue[s], p->saturation[s], p->value[s]);
}

} // namespace

float picker_hue_step(float hue, int direction) {
    float h = hue + direction * HUE_STEP;
    // Subtracting the floor wraps both ways: one step left of 0 gives -1/72, which becomes 71/72.
    h -= floorf(h);
    // Steps of 1/72 land on 1.0 through rounding: that is 0 again.
    if (h >= 1.0f - 1e-6f) h = 0;
    return h;
}

float picker_unit_step(float value, int direction) {
    return clamp01(value + direction * UNIT_STEP);
}

int picker_row_step(int row, int direction, bool triple) {
    const int first = triple ? PICKER_ROW_SHADE : PICKER_ROW_HUE;
    const int count = PICKER_ROW_VALUE - first + 1;
    // A row outside the picker's range is pulled in first, so row 0 counts as hue for a single
    // colour.
    const int at = row < first ? first : row > PICKER_ROW_VALUE ? PICKER_ROW_VALUE : row;
    // The second modulo keeps an upward step non-negative: for a single colour, hue (1) up gives
    // (0 - 1) % 3 = -1, then 2, which is row 3.
    return first + ((at - first + direction) % count + count) % count;
}

void picker_rgb_to_hsv(uint32_t rgb, float *hue, float *saturation, float *value) {
    const float r = (rgb >> 16 & 0xFF) / 255.0f, g = (rgb >> 8 & 0xFF) / 255.0f,
                b = (rgb & 0xFF) / 255.0f;
    const float high = fmaxf(r, fmaxf(g, b)), low = fminf(r, fminf(g, b)), span = high - low;
    float h = 0;
    // Greys have no span; hue stays 0 and the division is skipped.
    if (span > 0) {
        if (high == r)
            h = (g - b) / span;
        else if (high == g)
            h = 2 + (b - r) / span;
        else
            h = 4 + (r - g) / span;
        h /= 6;
        // Magenta gives (0 - 1) / 6 = -1/6, which wraps to 5/6.
        if (h < 0) h += 1;
    }
    *hue = h;
    *saturation = high > 0 ? span / high : 0;
    *value = high;
}

uint32_t picker_hsv_to_rgb(float hue, float saturation, float value) {
    const float h = (hue - floorf(hue)) * 6, s = clamp01(saturation), v = clamp01(value);
    // A tiny negative hue can round to exactly 6 here; the modulo sends it to sector 0.
    const int sector = (int)h % 6;
    const float f = h - floorf(h);
    // The lowest, falling and rising components; hue 1/12 at full saturation and value has t =
    // 0.5, giving 0xFF8000.
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

bool picker_is_triple(const RuntimeMenuPicker *p) {
    return p->item && p->item->kind == MENU_ITEM_COLOUR_TRIPLE;
}

void picker_ensure_hsv(RuntimeMenuPicker *p) {
    // Converting again would lose the hue and saturation of a shade that has become grey or black.
    if (p->hsv_ready) return;
    for (int s = 0; s < 3; s++)
        picker_rgb_to_hsv(p->triple[s], &p->hue[s], &p->saturation[s], &p->value[s]);
    if (!picker_is_triple(p)) {
        p->shade = 0;
        if (p->focus_row < PICKER_ROW_HUE) p->focus_row = PICKER_ROW_HUE;
    }
    p->hsv_ready = true;
}

int picker_key(RuntimeMenu *m, int key) {
    if (!m || !m->picker.open) return 0;
    RuntimeMenuPicker *p = &m->picker;
    picker_ensure_hsv(p);
    const bool triple = picker_is_triple(p);
    const int direction = key == PICKER_KEY_LEFT || key == PICKER_KEY_UP ? -1 : +1;
    switch (key) {
    case PICKER_KEY_UP:
    case PICKER_KEY_DOWN: p->focus_row = picker_row_step(p->focus_row, direction, triple); return 0;
    case PICKER_KEY_LEFT:
    case PICKER_KEY_RIGHT: {
        const int s = p->shade;
        switch (p->focus_row) {
        // Changing shade alters no colour, so it returns before the update below.
        case PICKER_ROW_SHADE: p->shade = ((p->shade + direction) % 3 + 3) % 3; return 0;
        case PICKER_ROW_HUE: p->hue[s] = picker_hue_step(p->hue[s], direction); break;
        case PICKER_ROW_SATURATION:
            p->saturation[s] = picker_unit_step(p->saturation[s], direction);
            break;
        default: p->value[s] = picker_unit_step(p->value[s], direction); break;
        }
        update_shade(p);
        return 0;
    }
    case PICKER_KEY_ACCEPT: {
        const RuntimeMenuItem *item = p->item;
        const bool stored = triple ? runtime_menu_set_colours(m, item, p->triple)
                                   : runtime_menu_set_colour(m, item, p->triple[0]);
        // A failed store keeps the picker open with its working colours intact.
        if (!stored) return 0;
        p->open = false;
        return 1;
    }
    case PICKER_KEY_CANCEL: p->open = false; return -1;
    default: return 0;
    }
}
