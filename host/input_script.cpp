#include "host/input_script.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "console/machine.h"

namespace {

enum { SCRIPT_LINE_CHARS = 255, FIRST_CAPACITY = 64 };

struct ButtonName {
    const char *name;
    uint8_t bit;
};

const ButtonName button_names[] = {
    {"A", 0x80},  {"B", 0x40},    {"SELECT", 0x20}, {"START", 0x10},
    {"UP", 0x08}, {"DOWN", 0x04}, {"LEFT", 0x02},   {"RIGHT", 0x01},
};

// A growing array of fixed-size records: 64 to start, doubled when full.
struct GrowingArray {
    void *items;
    int count, capacity;
};

bool grow_append(GrowingArray *array, const void *item, size_t size) {
    if (array->count == array->capacity) {
        const int capacity = array->capacity ? array->capacity * 2 : FIRST_CAPACITY;
        void *items = realloc(array->items, (size_t)capacity * size);
        if (!items) return false;
        array->items = items;
        array->capacity = capacity;
    }
    memcpy((char *)array->items + (size_t)array->count * size, item, size);
    array->count += 1;
    return true;
}

void grow_free(GrowingArray *array) {
    free(array->items);
    *array = GrowingArray{};
}

struct ScriptState {
    GrowingArray steps; // InputStep, in file order
    int *order;         // step indices by frame, then file order
    int next;           // first entry of order not yet applied
    uint8_t pads[4];
    bool window_on;
};

struct ZapperSchedule {
    GrowingArray rows; // ZapperRow, frames non-decreasing
    int next;
};

ScriptState script;
ZapperSchedule zapper_script;

// Reads one line of at most SCRIPT_LINE_CHARS characters into line (without
// its line end); the rest of a longer line is dropped, never read as a line
// of its own. False at the end of the file.
bool read_line(FILE *file, char (&line)[SCRIPT_LINE_CHARS + 1]) {
    if (!fgets(line, sizeof line, file)) return false;
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[--length] = 0;
    } else {
        int c;
        while ((c = fgetc(file)) != EOF && c != '\n') {
        }
    }
    if (length > 0 && line[length - 1] == '\r') line[--length] = 0;
    return true;
}

const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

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
        const size_t length = (size_t)(p - word);
        for (const ButtonName &button : button_names) {
            if (strlen(button.name) == length && strncasecmp(word, button.name, length) == 0)
                buttons |= button.bit;
        }
    }
    return buttons;
}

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
    errno = 0;
    const long value = strtol(token, &end, 10);
    if (errno != 0 || end == token || *end != 0 || !isdigit((unsigned char)end[-1])) return false;
    *out = value;
    return true;
}

bool parse_zapper_line(char *line, ZapperRow *row) {
    long values[4];
    int count = 0;
    for (char *token = strtok(line, " \t"); token; token = strtok(nullptr, " \t")) {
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

void input_script_clear(void) {
    grow_free(&script.steps);
    free(script.order);
    script.order = nullptr;
    script.next = 0;
    memset(script.pads, 0, sizeof script.pads);
}

bool input_script_load(const char *path) {
    input_script_clear();
    FILE *file = path ? fopen(path, "r") : nullptr;
    if (!file) {
        fprintf(stderr, "cannot read %s\n", path ? path : "");
        return false;
    }
    char line[SCRIPT_LINE_CHARS + 1];
    bool ok = true;
    int disk_events = 0;
    while (ok && read_line(file, line)) {
        const char *p = skip_blanks(line);
        if (*p == 0 || *p == '#') continue;
        char *end = nullptr;
        const long frame = strtol(p, &end, 10);
        if (end == p) continue;
        p = skip_blanks(end);
        if (strncmp(p, "DISK_", 5) == 0) {
            // Disk commands go to the disk system, which this program does
            // not have yet.
            fprintf(stderr, "%s: bad disk command: %s\n", path, p);
            ok = false;
            break;
        }
        InputStep step = {clamp_int32(frame), 0, 0};
        if (p[0] >= '1' && p[0] <= '4' && p[1] == ':') {
            step.player = (uint8_t)(p[0] - '1');
            p += 2;
        }
        step.buttons = parse_buttons(p);
        if (!grow_append(&script.steps, &step, sizeof step)) {
            fprintf(stderr, "cannot read %s: out of memory\n", path);
            ok = false;
        }
    }
    if (ok && ferror(file)) {
        fprintf(stderr, "cannot read %s\n", path);
        ok = false;
    }
    fclose(file);
    if (ok && script.steps.count > 0) {
        script.order = (int *)malloc((size_t)script.steps.count * sizeof(int));
        if (!script.order) {
            fprintf(stderr, "cannot read %s: out of memory\n", path);
            ok = false;
        } else {
            for (int i = 0; i < script.steps.count; i++) script.order[i] = i;
            qsort(script.order, (size_t)script.steps.count, sizeof(int), compare_order);
        }
    }
    if (!ok) {
        input_script_clear();
        return false;
    }
    printf("input: %d steps, %d disk events from %s\n", script.steps.count, disk_events, path);
    return true;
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
    for (int i = first; i < script.next; i++) {
        const InputStep &step = steps[script.order[i]];
        script.pads[step.player & 3] = step.buttons;
    }
}

const uint8_t *input_script_pads(void) {
    return script.pads;
}

void window_input_enable(bool on) {
    script.window_on = on;
}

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

bool zapper_input_load(const char *path) {
    zapper_input_clear();
    FILE *file = path ? fopen(path, "r") : nullptr;
    if (!file) {
        fprintf(stderr, "cannot read Zapper input %s\n", path ? path : "");
        return false;
    }
    char line[SCRIPT_LINE_CHARS + 1];
    bool ok = true;
    long previous = 0;
    while (ok && read_line(file, line)) {
        char *comment = strchr(line, '#');
        if (comment) *comment = 0;
        if (*skip_blanks(line) == 0) continue;
        ZapperRow row;
        if (!parse_zapper_line(line, &row) || row.frame < 0 || row.frame < previous ||
            row.trigger < 0 || row.trigger > 1) {
            fprintf(stderr, "%s: Zapper input is ordered lines of FRAME X Y TRIGGER(0|1)\n", path);
            ok = false;
            break;
        }
        previous = row.frame;
        if (!grow_append(&zapper_script.rows, &row, sizeof row)) {
            fprintf(stderr, "cannot read Zapper input %s: out of memory\n", path);
            ok = false;
        }
    }
    if (ok && ferror(file)) {
        fprintf(stderr, "cannot read Zapper input %s\n", path);
        ok = false;
    }
    fclose(file);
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
    while (zapper_script.next < zapper_script.rows.count &&
           rows[zapper_script.next].frame <= frame) {
        const ZapperRow &row = rows[zapper_script.next++];
        hw_zapper_aim(row.x, row.y, row.trigger != 0);
    }
}

void zapper_input_skip_before(long frame) {
    const ZapperRow *rows = zapper_input_rows();
    while (zapper_script.next < zapper_script.rows.count && rows[zapper_script.next].frame < frame)
        zapper_script.next++;
}
