/*
 * Builds short display texts for controller inputs and console names, and shortens text to a pixel
 * width. Binding labels are assembled from button names, which pass through a small rename table
 * first. Text fitting measures with ImGui's current font, so it needs a live ImGui context with
 * the intended font selected.
 */
#include "launcher/widget_labels.h"

#include <imgui.h>
#include <stdio.h>
#include <string.h>

#include "launcher/bind_key_names.h"
#include "launcher/utf8_text.h"
#include "launcher/zel_text.h"

namespace {

struct Rename {
    const char *sdl;
    const char *ours;
};
const Rename kRenames[] = {{"back", "select"},
                           {"leftstick", "l3"},
                           {"rightstick", "r3"},
                           {"leftshoulder", "l1"},
                           {"rightshoulder", "r1"}};

const char kEllipsis[] = "\xE2\x80\xA6";

} // namespace

const char *zel_pad_button_name(int button) {
    const char *name = bind_pad_button_name(button);
    if (!name) return "button";
    for (const Rename &r : kRenames)
        if (strcmp(name, r.sdl) == 0) return r.ours;
    return name;
}

// The code's range selects its form: 1 to 99 is button code - 1, 100 to 999 an axis direction, and
// 1000 upward a chord whose button bits are code - 1000. So 1 is button 0, 105 is axis 2 positive,
// and 1003 joins buttons 0 and 1.
void zel_pad_binding_label(int code, char *out, size_t size) {
    char work[96];
    work[0] = 0;
    if (code <= 0) {
        zel_copy(work, "(unbound)");
    } else if (code < 100) {
        zel_copy(work, zel_pad_button_name(code - 1));
    } else if (code < 1000) {
        bind_pad_axis_text((code - 100) / 2, code % 2 ? 1 : -1, work, sizeof work);
    } else {
        unsigned mask = (unsigned)(code - 1000);
        size_t used = 0;
        for (int bit = 0; bit < 31 && used < sizeof work - 1; bit++) {
            if (!(mask & (1u << bit))) continue;
            int n = snprintf(work + used, sizeof work - used, "%s%s", used ? " + " : "",
                             zel_pad_button_name(bit));
            if (n < 0) break;
            // snprintf returns the length it wanted, so a clipped name advances only to the
            // terminator, which also ends the loop.
            used += (size_t)n < sizeof work - used ? (size_t)n : sizeof work - used - 1;
        }
        if (!used) zel_copy(work, "(unbound)");
    }
    zel_copy_text(out, size, work);
}

// Tests run in order and the first match wins when a name contains several of the substrings.
int zel_console_family(const char *name) {
    if (!name) return 0;
    if (strstr(name, "PLAYSTATION") || strstr(name, "PSX") || strstr(name, "PS1")) return 1;
    if (strstr(name, "GAME BOY ADVANCE") || strstr(name, "GBA")) return 2;
    if (strstr(name, "SUPER NINTENDO") || strstr(name, "SNES")) return 3;
    return 0;
}

const char *zel_fit_text_left(const char *text, float width, char *out, size_t size) {
    if (!out || !size) return out;
    if (!text) text = "";
    if (ImGui::CalcTextSize(text).x <= width) {
        size_t keep = utf8_cut(text, strlen(text), size - 1);
        memcpy(out, text, keep);
        out[keep] = 0;
        return out;
    }
    // The array size counts the terminator, so below 4 bytes the ellipsis cannot fit and the
    // result is empty.
    if (size < sizeof kEllipsis) {
        out[0] = 0;
        return out;
    }
    // Whole characters are dropped from the left, so a multi-byte
    // character is never cut in two.
    char work[320];
    size_t length = strlen(text);
    size_t from = 0;
    while (from < length) {
        uint32_t c;
        // Advances before measuring, since the full text is already known to be too wide. The
        // decoder uses at least one byte here, so the loop ends.
        from += utf8_decode(text + from, length - from, &c);
        // The tail is cut at a character boundary to fit the work buffer
        // and the caller's.
        size_t room = (sizeof work < size ? sizeof work : size) - 1 - (sizeof kEllipsis - 1);
        size_t tail = utf8_cut(text + from, length - from, room);
        memcpy(work, kEllipsis, sizeof kEllipsis - 1);
        memcpy(work + sizeof kEllipsis - 1, text + from, tail);
        work[sizeof kEllipsis - 1 + tail] = 0;
        if (ImGui::CalcTextSize(work).x <= width) {
            zel_copy_text(out, size, work);
            return out;
        }
    }
    // Reached when even the bare ellipsis is wider than the limit; it is returned anyway.
    zel_copy_text(out, size, kEllipsis);
    return out;
}
