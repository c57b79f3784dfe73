/*
 * Loads two kinds of timed input, pad steps and Zapper rows, and plays them back by frame number.
 * Each load clears the old data, passes the text line by line to a callback that appends to a
 * growing array, and clears again on failure so that no partial script remains. Pad steps may
 * stand in any frame order, so playback goes through a sorted index array; Zapper rows must
 * already be in order and are read directly. Both schedules live in file-level state with a cursor
 * that moves forward until the next clear, so frames are meant to be applied in rising order.
 */
#include "host/input_script.h"

#include "console/disk_commands.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "console/machine.h"
#include "host/script_lines.h"

namespace {

enum { FIRST_CAPACITY = 64 };

struct ButtonName {
    const char *name;
    uint8_t bit;
};

const ButtonName button_names[] = {
    {"A", 0x80},  {"B", 0x40},    {"SELECT", 0x20}, {"START", 0x10},
    {"UP", 0x08}, {"DOWN", 0x04}, {"LEFT", 0x02},   {"RIGHT", 0x01},
};

struct ScriptState {
    GrowingArray steps; // InputStep, in file order
    // Null while there are no steps. The steps themselves are never moved, so input_script_steps
    // still shows them in file order.
    int *order;         // step indices by frame, then file order
    int next;           // first entry of order not yet applied
    uint8_t pads[4];
    // input_script_clear leaves this switch alone, so it survives loading another script.
    bool window_on;
};

struct ZapperSchedule {
    GrowingArray rows; // ZapperRow, frames non-decreasing
    int next;
};

ScriptState script;
ZapperSchedule zapper_script;

// A long can be wider than 32 bits; a frame number beyond the range is held at the nearest end
// instead of wrapping.
int32_t clamp_int32(long value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int32_t)value;
}

// The button bits named in text (blanks, tabs and "+" separate the names;
// unknown words count for nothing).
uint8_t parse_buttons(const char *text) {
    uint8_t buttons = 0;
    const char *p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '+') p++;
        const char *word = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '+') p++;
        // The lengths must match as well, or "UPX" would pass as UP. A separator at the end of the
        // text leaves an empty word, which matches no name. "a+Start" gives 0x80 | 0x10 = 0x90.
        const size_t length = (size_t)(p - word);
        for (const ButtonName &button : button_names) {
            if (strlen(button.name) == length && strncasecmp(word, button.name, length) == 0)
                buttons |= button.bit;
        }
    }
    return buttons;
}

// qsort passes no context, so the steps are read from the global script and must be in place
// before sorting. The index breaks ties because qsort does not promise to keep equal entries in
// order.
int compare_order(const void *a, const void *b) {
    const InputStep *steps = (const InputStep *)script.steps.items;
    const int ia = *(const int *)a, ib = *(const int *)b;
    if (steps[ia].frame != steps[ib].frame) return steps[ia].frame < steps[ib].frame ? -1 : 1;
    return ia < ib ? -1 : ia > ib;
}

int compare_index(const void *a, const void *b) {
    const int ia = *(const int *)a, ib = *(const int *)b;
    return ia < ib ? -1 : ia > ib;
}

// A whole decimal integer token (optional sign), or false.
bool parse_int_token(const char *token, long *out) {
    if (!*token) return false;
    char *end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long value = strtol(token, &end, 10);
    if (errno != 0 || end == token || *end != 0 || !isdigit((unsigned char)end[-1])) return false;
    *out = value;
    return true;
}

// Cuts up `line` in place, since strtok writes terminators into it.
bool parse_zapper_line(char *line, ZapperRow *row) {
    long values[4];
    int count = 0;
    for (char *token = strtok(line, " \t"); token; token = strtok(nullptr, " \t")) {
        // The count is tested before parsing, so a fifth token is refused before it could be
        // written past the end of `values`.
        if (count == 4 || !parse_int_token(token, &values[count])) return false;
        count++;
    }
    if (count != 4) return false;
    for (long value : values)
        if (value < INT32_MIN || value > INT32_MAX) return false;
    *row = {(int32_t)values[0], (int32_t)values[1], (int32_t)values[2], (int32_t)values[3]};
    return true;
}

} // namespace

// Also the failure path of a load. Zeroed pads mean that all buttons are released.
void input_script_clear(void) {
    grow_free(&script.steps);
    free(script.order);
    // A later clear frees this pointer again, which does no harm once it is null.
    script.order = nullptr;
    script.next = 0;
    memset(script.pads, 0, sizeof script.pads);
}

// Disk commands the pad script scheduled.
static int script_disk_events;

// One line of the pad script.
static bool read_step_line(void *path, char *line, int, bool) {
    // Blank lines, comments and lines that do not begin with a number return true and add nothing.
    // False comes from a bad disk command or a failed append.
    const char *p = script_skip_blanks(line);
    if (*p == 0 || *p == '#') return true;
    char *end = nullptr;
    const long frame = strtol(p, &end, 10);
    if (end == p) return true;
    p = script_skip_blanks(end);
    // Tested before the player prefix and button names, where a disk word would count as an
    // unknown button. Unlike button names, the prefix must be in capitals.
    if (strncmp(p, "DISK_", 5) == 0) {
        // A disk command: its word and, for some, a side, to the disk
        // system's schedule.
        char word[32], side[32];
        // The width 31 leaves room for the terminator. With one word on the line `side` stays
        // unset, so null is passed on in its place.
        const int words = sscanf(p, "%31s %31s", word, side);
        if (!disk_command_parse(frame, word, words == 2 ? side : nullptr)) {
            fprintf(stderr, "%s: bad disk command: %s\n", (const char *)path, p);
            return false;
        }
        script_disk_events += 1;
        return true;
    }
    InputStep step = {clamp_int32(frame), 0, 0};
    // "2:A+B" gives player 1, counted from 0, and buttons 0xC0; without a prefix the step belongs
    // to player 0.
    if (p[0] >= '1' && p[0] <= '4' && p[1] == ':') {
        step.player = (uint8_t)(p[0] - '1');
        p += 2;
    }
    // A line with a frame but no button names gives 0, which is how a script releases a pad.
    step.buttons = parse_buttons(p);
    return script_append(&script.steps, &step, sizeof step, FIRST_CAPACITY, (const char *)path, "");
}

// After the lines were read: the steps in frame order, or nothing at all.
static bool finish_steps(const char *name, bool ok) {
    if (ok && script.steps.count > 0) {
        script.order = (int *)malloc((size_t)script.steps.count * sizeof(int));
        if (!script.order) {
            fprintf(stderr, "cannot read %s: out of memory\n", name);
            ok = false;
        } else {
            // Starts from file order and sorts the indices: steps at frames 30, 10, 30 give the
            // order 1, 0, 2.
            for (int i = 0; i < script.steps.count; i++) script.order[i] = i;
            qsort(script.order, (size_t)script.steps.count, sizeof(int), compare_order);
        }
    }
    if (!ok) {
        // Drops the steps read before the failure. Disk commands already passed to
        // disk_command_parse are not touched here.
        input_script_clear();
        return false;
    }
    printf("input: %d steps, %d disk events from %s\n", script.steps.count, script_disk_events,
           name);
    return true;
}

bool input_script_load(const char *path) {
    input_script_clear();
    script_disk_events = 0;
    return finish_steps(path, script_read_file(path, "", read_step_line, (void *)path));
}

bool input_script_load_text(const char *name, const char *text, size_t size) {
    input_script_clear();
    script_disk_events = 0;
    return finish_steps(name, script_read_text(text, size, read_step_line, (void *)name));
}

int input_script_step_count(void) {
    return script.steps.count;
}

const InputStep *input_script_steps(void) {
    return (const InputStep *)script.steps.items;
}

void input_script_apply(long frame) {
    const InputStep *steps = input_script_steps();
    const int first = script.next;
    while (script.next < script.steps.count && steps[script.order[script.next]].frame <= frame)
        script.next++;
    // Steps of several frames fall due together only when frames were
    // skipped; they then apply in file order, as if read one by one.
    if (script.next - first > 1)
        qsort(script.order + first, (size_t)(script.next - first), sizeof(int), compare_index);
    // For the lines "20 A" and "10 B", a jump straight to frame 20 applies A and then B, leaving
    // 0x40. Calls at frame 10 and then 20 leave 0x80. The re-sort covers just the entries used up
    // by this call, so those still waiting keep their frame order.
    for (int i = first; i < script.next; i++) {
        const InputStep &step = steps[script.order[i]];
        // The mask keeps the index within the four pad bytes.
        script.pads[step.player & 3] = step.buttons;
    }
}

const uint8_t *input_script_pads(void) {
    return script.pads;
}

void window_input_enable(bool on) {
    script.window_on = on;
}

// While switched off, the cursor stands still and `pads` is left as it was. A null `pads` still
// applies the due steps.
bool window_input_step(long frame, uint8_t *pads, int count) {
    if (!script.window_on) return false;
    input_script_apply(frame);
    for (int i = 0; pads && i < count && i < 4; i++) pads[i] = script.pads[i];
    return true;
}

void zapper_input_clear(void) {
    grow_free(&zapper_script.rows);
    zapper_script.next = 0;
}

// One line of the Zapper schedule; `user` is the frame of the row before.
struct ZapperReading {
    const char *path;
    long previous;
};

static bool read_zapper_line(void *user, char *line, int, bool) {
    ZapperReading *reading = (ZapperReading *)user;
    char *comment = strchr(line, '#');
    // Ends the line at the comment, so a comment may also follow a row's four numbers.
    if (comment) *comment = 0;
    if (*script_skip_blanks(line) == 0) return true;
    ZapperRow row;
    // Playback stops at the first row that is not yet due, so an earlier frame after a later one
    // would be held back. Equal frames are allowed.
    if (!parse_zapper_line(line, &row) || row.frame < 0 || row.frame < reading->previous ||
        row.trigger < 0 || row.trigger > 1) {
        fprintf(stderr, "%s: Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)\n",
                reading->path);
        return false;
    }
    reading->previous = row.frame;
    return script_append(&zapper_script.rows, &row, sizeof row, FIRST_CAPACITY, reading->path,
                         "Zapper input ");
}

bool zapper_input_load(const char *path) {
    zapper_input_clear();
    ZapperReading reading = {path, 0};
    const bool ok = script_read_file(path, "Zapper input ", read_zapper_line, &reading);
    if (!ok) zapper_input_clear();
    return ok;
}

bool zapper_input_load_text(const char *name, const char *text, size_t size) {
    zapper_input_clear();
    ZapperReading reading = {name, 0};
    const bool ok = script_read_text(text, size, read_zapper_line, &reading);
    if (!ok) zapper_input_clear();
    return ok;
}

int zapper_input_row_count(void) {
    return zapper_script.rows.count;
}

const ZapperRow *zapper_input_rows(void) {
    return (const ZapperRow *)zapper_script.rows.items;
}

void zapper_input_apply(long frame) {
    const ZapperRow *rows = zapper_input_rows();
    // After skipped frames the overdue rows are all sent, in order, so the last one decides the
    // final aim and trigger.
    while (zapper_script.next < zapper_script.rows.count &&
           rows[zapper_script.next].frame <= frame) {
        const ZapperRow &row = rows[zapper_script.next++];
        hw_zapper_aim(row.x, row.y, row.trigger != 0);
    }
}

void zapper_input_skip_before(long frame) {
    const ZapperRow *rows = zapper_input_rows();
    // Rows at `frame` itself stay for zapper_input_apply. With rows at 10, 20 and 20, skipping
    // before 20 leaves the cursor on the first 20.
    while (zapper_script.next < zapper_script.rows.count && rows[zapper_script.next].frame < frame)
        zapper_script.next++;
}
