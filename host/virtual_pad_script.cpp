/*
 * Parses a controller script into a growing array of steps, taken from lines that start with a
 * frame number. read_line is the callback given to script_read_file, and add_input folds each
 * parsed name into the line's step. A failed read clears the steps already collected.
 */
#include "host/virtual_pad_script.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "host/binding_names.h"
#include "host/script_lines.h"

namespace {

enum { FIRST_CAPACITY = 32 };

GrowingArray steps; // VirtualPadStep, in file order

// Adds one controller input to a step.
void add_input(VirtualPadStep *step, int32_t code) {
    if (code >= 1 && code < BINDING_AXIS_BASE) {
        // Button codes count from 1 and bits from 0: code 1 sets bit 0, code 32 sets bit 31.
        // Higher codes are dropped, as the shift would exceed the mask.
        if (code - 1 < 32) step->buttons |= 1u << (code - 1);
    } else if (code >= BINDING_AXIS_BASE && code < BINDING_CHORD_BASE) {
        // Two codes share an axis: offsets 0 and 1 from the base give axis 0, offsets 2 and 3 axis
        // 1.
        const int axis = (code - BINDING_AXIS_BASE) / 2;
        if (axis < PAD_AXES) step->axes[axis] = (code & 1) ? 32767 : -32768;
    } else if (code >= BINDING_CHORD_BASE) {
        // What is left above the chord base is itself a button mask, so one name can press several
        // buttons.
        step->buttons |= (uint32_t)(code - BINDING_CHORD_BASE);
    }
}

// One line of the script.
bool read_line(void *user, char *line, int number, bool cut) {
    const char *path = (const char *)user;
    if (cut)
        fprintf(stderr, "%s:%d: line longer than %d characters; the rest of it is skipped\n", path,
                number, SCRIPT_LINE_CHARS);
    const char *p = script_skip_blanks(line);
    if (!isdigit((unsigned char)*p)) return true; // empty, a comment or no frame number
    int64_t frame = 0;
    while (isdigit((unsigned char)*p) && frame <= INT32_MAX) frame = frame * 10 + (*p++ - '0');
    if (frame > INT32_MAX) {
        fprintf(stderr, "%s:%d: frame number out of range (line skipped)\n", path, number);
        return true;
    }
    // Starts with nothing held, so a line states the whole controller: "120 -" stores a step with
    // no buttons and centred axes.
    VirtualPadStep step = {(int32_t)frame, 0, {}};
    char *rest = line + (p - line);
    for (char *token = strtok(rest, " \t\r\n"); token; token = strtok(nullptr, " \t\r\n")) {
        if (strcmp(token, "-") == 0) break;
        int32_t code = 0;
        if (!parse_pad_input(token, &code)) {
            fprintf(stderr, "%s: unknown controller input %s\n", path, token);
            return false;
        }
        add_input(&step, code);
    }
    return script_append(&steps, &step, sizeof step, FIRST_CAPACITY, path, "");
}

} // namespace

void virtual_pad_script_clear(void) {
    grow_free(&steps);
}

int virtual_pad_step_count(void) {
    return steps.count;
}

const VirtualPadStep *virtual_pad_steps(void) {
    return (const VirtualPadStep *)steps.items;
}

bool read_virtual_pad_script(const char *path) {
    virtual_pad_script_clear();
    const bool ok = script_read_file(path, "", read_line, (void *)path);
    if (!ok) virtual_pad_script_clear();
    return ok;
}
