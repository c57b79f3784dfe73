/*
 * Turns a flat table of items into a menu that can be walked, and turns navigation codes into
 * calls to the owner's callbacks. A descriptor is expanded into a table of generic rows followed
 * by the host's own, and the first segment of each item's '/'-separated section path becomes a
 * section. The object keeps no list of rows: it keeps the section, sub-path, selected row and a
 * stack of earlier selections, and collects the visible rows again from the item paths at each
 * request. Values stay with the owner and are read and stored through the callbacks, with short
 * toasts reporting the result. An object is created first, opened by the toggle code or by section
 * name, and closed before its memory is freed.
 */
#include "host/runtime_menu_object.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

enum {
    ROW_CAPACITY = 256, // more than the 22 generic and 128 host items together
    PATH_CHARS = 320,
};

// The value of the choice is the index into these labels, so their order is the order of the
// stored values 0, 1 and 2.
const char *const NES_FULLSCREEN_LABELS[] = {"Ventana", "Sin bordes", "Exclusiva"};
const char *const FULLSCREEN_LABELS[] = {"Windowed", "Borderless", "Exclusive"};
const char *const TEXTURE_FILTER_LABELS[] = {"Nearest", "Linear"};
const char *const FMV_FILTER_LABELS[] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

// Which choice labels a generic row takes.
enum GenericLabels { NO_LABELS, LABELS_FULLSCREEN, LABELS_VIEW_MODE, LABELS_TEXTURE, LABELS_FMV };
// The slider maxima that come from the descriptor.
enum GenericMaximum { FIXED_MAXIMUM, WINDOW_SCALE_MAXIMUM, RESOLUTION_SCALE_MAXIMUM, SLOT_MAXIMUM };

// Template for one built-in row. Most fields go straight into the item; labels, maximum_from and
// the descriptor's sections can replace parts of it when the table is built.
struct GenericRow {
    int bit;
    bool resume_in_pause; // the resume item: only with (true) or without a pause section
    const char *id;
    int32_t kind, minimum, maximum, step;
    const char *label, *help, *section;
    GenericLabels labels;
    // Unless this is FIXED_MAXIMUM, the descriptor decides the upper limit and the maximum in the
    // table is overwritten.
    GenericMaximum maximum_from;
    // Text asking for a second press, or null for an action that runs at the first one.
    const char *confirmation;
};

// In the order the items are built.
const GenericRow GENERIC_ROWS[] = {
    {MENU_CAP_RESUME, true, "system.resume", MENU_ITEM_ACTION, 0, 0, 1, "Reanudar",
     "Continúa la partida.", "Sistema", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_FULLSCREEN, false, "display.fullscreen", MENU_ITEM_CHOICE, 0, 2, 1,
     "Pantalla completa", "Cambiar entre ventana y pantalla completa.", "Pantalla",
     LABELS_FULLSCREEN, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_WINDOW_SCALE, false, "display.window_scale", MENU_ITEM_SLIDER, 1, 8, 1,
     "Escala de ventana", "Cambiar el tamaño de la ventana.", "Pantalla", NO_LABELS,
     WINDOW_SCALE_MAXIMUM, nullptr},
    {MENU_CAP_VIEW_MODE, false, "display.view_mode", MENU_ITEM_CHOICE, 0, 2, 1, "View mode",
     "Native, fixed widescreen, or live window aspect.", "Display", LABELS_VIEW_MODE,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_WIDESCREEN_HUD, false, "display.widescreen_hud", MENU_ITEM_TOGGLE, 0, 1, 1,
     "Edge HUD", "Anchor status groups to widescreen edges.", "Display", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_MENU_LOOK, false, "display.menu_dim", MENU_ITEM_SLIDER, 0, 100, 10, "Game dimming",
     "How dark the game gets behind a menu.", "Display", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_MENU_LOOK, false, "display.menu_opacity", MENU_ITEM_SLIDER, 0, 100, 10,
     "Menu opacity", "How solid the menus' backgrounds are.", "Display", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_INTEGER_SCALE, false, "graphics.integer_scale", MENU_ITEM_TOGGLE, 0, 1, 1,
     "Escalado entero", "Ajusta la imagen a múltiplos enteros de píxeles.", "Gráficos",
     NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_LINEAR_FILTER, false, "graphics.linear_filter", MENU_ITEM_TOGGLE, 0, 1, 1,
     "Filtro lineal", "Suaviza la imagen final del juego.", "Gráficos", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_TEXTURE_FILTER, false, "graphics.texture_filter", MENU_ITEM_CHOICE, 0, 1, 1,
     "Texture filtering", "Choose nearest or linear sampling.", "Gráficos", LABELS_TEXTURE,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_FMV_FILTER, false, "graphics.fmv_filter", MENU_ITEM_CHOICE, 0, 3, 1,
     "FMV filtering", "Choose how full-motion video is scaled up.", "Gráficos", LABELS_FMV,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_RESOLUTION_SCALE, false, "graphics.resolution_scale", MENU_ITEM_SLIDER, 1, 8, 1,
     "Resolution scale", "Set the internal rendering resolution.", "Gráficos", NO_LABELS,
     RESOLUTION_SCALE_MAXIMUM, nullptr},
    {MENU_CAP_COLOR_CORRECTION, false, "graphics.color_correction", MENU_ITEM_TOGGLE, 0, 1, 1,
     "Color correction", "Use display-aware handheld color correction.", "Gráficos", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_LCD_GHOSTING, false, "graphics.lcd_ghosting", MENU_ITEM_TOGGLE, 0, 1, 1,
     "LCD ghosting", "Simulate the original LCD response.", "Gráficos", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_AUDIO_ENABLED, false, "audio.enabled", MENU_ITEM_TOGGLE, 0, 1, 1, "Audio",
     "Activa o silencia el audio del juego.", "Audio", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_AUDIO_VOLUME, false, "audio.volume", MENU_ITEM_SLIDER, 0, 100, 5, "Volumen",
     "Ajusta el volumen del juego.", "Audio", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_RESUME, false, "system.resume", MENU_ITEM_ACTION, 0, 0, 1, "Continuar partida",
     "Cierra el menú y continúa la partida.", "Sistema", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_STATE_SLOT, false, "system.state_slot", MENU_ITEM_SLIDER, 1, 10, 1, "State slot",
     "The slot Save state and Load state use.", "Sistema", NO_LABELS, SLOT_MAXIMUM, nullptr},
    {MENU_CAP_SAVE_STATE, false, "system.save_state", MENU_ITEM_ACTION, 0, 0, 1, "Save state",
     "Save the current state.", "Sistema", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_LOAD_STATE, false, "system.load_state", MENU_ITEM_ACTION, 0, 0, 1, "Load state",
     "Load the current state slot.", "Sistema", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_PAUSE_IN_MENU, false, "system.pause_in_menu", MENU_ITEM_TOGGLE, 0, 1, 1,
     "Pausar en el menú", "Pausa el juego mientras el menú está abierto.", "Sistema", NO_LABELS,
     FIXED_MAXIMUM, nullptr},
    {MENU_CAP_RESET, false, "system.reset", MENU_ITEM_ACTION, 0, 0, 1, "Reiniciar juego",
     "Reinicia la consola emulada.", "Sistema", NO_LABELS, FIXED_MAXIMUM, nullptr},
    {MENU_CAP_RETURN_TO_LAUNCHER, false, "system.return_to_launcher", MENU_ITEM_ACTION, 0, 0, 1,
     "Volver al launcher", "Close the game, open the launcher. Press twice.", "Sistema",
     NO_LABELS, FIXED_MAXIMUM, "Press again for the launcher"},
    {MENU_CAP_QUIT, false, "system.quit", MENU_ITEM_ACTION, 0, 0, 1, "Quit game",
     "Close the game. Press twice.", "Sistema", NO_LABELS, FIXED_MAXIMUM, "Press again to quit"},
};

// The shift binds tighter than the mask: bits 0b100 with bit 2 gives 1. The bit must lie in 0 to
// 31.
bool has_bit(uint32_t bits, int bit) {
    return (bits >> bit & 1u) != 0;
}

// Whether the generic row is built for this descriptor.
bool generic_row_wanted(const GenericRow &row, const RuntimeMenuDescriptor *d) {
    if (!has_bit(d->capabilities, row.bit)) return false;
    // Two templates share the resume bit and id. Comparing the flag with the presence of a pause
    // section lets exactly one of them through.
    if (row.bit == MENU_CAP_RESUME) return row.resume_in_pause == (d->pause_section != nullptr);
    return true;
}

// An item with a null or empty section lands in "Settings". The result points at the item's own
// text, so it lives no longer than that text.
const char *item_path(const RuntimeMenuItem *item) {
    return item->section && item->section[0] ? item->section : "Settings";
}

// Paths that begin or end with '/' or hold "//" name no section.
bool path_valid(const char *path) {
    const size_t n = strlen(path);
    // The n > 0 test has to come first, since path[n - 1] would otherwise read before an empty
    // string.
    return n > 0 && path[0] != '/' && path[n - 1] != '/' && !strstr(path, "//");
}

// Null text counts as empty, and long text is cut so that the terminator still fits.
void copy_text(char *out, size_t size, const char *text) {
    if (size == 0) return;
    snprintf(out, size, "%s", text ? text : "");
}

// The path of the current section and sub-path.
void current_path(const RuntimeMenu *m, char *out, size_t size) {
    const char *section = runtime_menu_section_name(m);
    if (m->sub_path[0])
        snprintf(out, size, "%s/%s", section, m->sub_path);
    else
        copy_text(out, size, section);
}

// Hides this one item when the enabled callback refuses it; other refused items keep their row.
// Without that callback it is shown.
bool refused_intensity_row(const RuntimeMenu *m, const RuntimeMenuItem *item) {
    return strcmp(item->id, "cyc.quarle.filter_intensity") == 0 && m->callbacks.enabled &&
           !m->callbacks.enabled(m->user, item);
}

// Every row of the current section, in item order.
int collect_rows(const RuntimeMenu *m, RuntimeMenuRow *rows, int capacity) {
    // An item whose path equals the current one gives an item row; an item further down gives a
    // folder row for the next segment. At "Audio", an item in "Audio/Mixer/Left" yields the folder
    // "Mixer".
    if (!m || m->section_count == 0) return 0;
    char path[PATH_CHARS];
    current_path(m, path, sizeof path);
    const size_t path_length = strlen(path);
    int count = 0;
    for (size_t i = 0; i < m->item_count && count < capacity; i++) {
        const RuntimeMenuItem *item = &m->items[i];
        const char *p = item_path(item);
        if (!path_valid(p)) continue;
        if (strcmp(p, path) == 0) {
            // A hidden row is missing from the count as well, so the indexes of the rows after it
            // move when the callback changes its answer.
            if (refused_intensity_row(m, item)) continue;
            rows[count].item = item;
            rows[count].subsection[0] = 0;
            count++;
            continue;
        }
        // The '/' test keeps "Audio2" out of "Audio". Reading p[path_length] is in bounds because
        // the equal prefix proves that p is at least that long.
        if (strncmp(p, path, path_length) != 0 || p[path_length] != '/') continue;
        const char *segment = p + path_length + 1;
        const size_t length = strcspn(segment, "/");
        char name[RUNTIME_MENU_SEGMENT_CHARS];
        snprintf(name, sizeof name, "%.*s", (int)length, segment);
        bool seen = false;
        // Several items can lie in one folder. The folder gets a single row, at the place of the
        // first item found in it.
        for (int r = 0; r < count && !seen; r++)
            seen = !rows[r].item && strcmp(rows[r].subsection, name) == 0;
        if (seen) continue;
        // A null item is what marks a row as a folder for the rest of the code.
        rows[count].item = nullptr;
        copy_text(rows[count].subsection, sizeof rows[count].subsection, name);
        count++;
    }
    return count;
}

// Also frees a half-built menu, because the object starts zeroed and section_count counts just the
// names already stored. The items pointer is not freed: a table the menu does not own stays with
// its caller.
void free_menu(RuntimeMenu *m) {
    if (!m) return;
    for (size_t i = 0; i < m->section_count; i++) free(m->sections[i]);
    free(m->sections);
    free(m->owned_items);
    free(m->confirmations);
    free(m);
}

const char *confirmation_of(const RuntimeMenu *m, const RuntimeMenuItem *item) {
    // The texts run parallel to the item table, so the item must point into that table; a copy of
    // an item held elsewhere has no confirmation.
    if (!m->confirmations || item < m->items || item >= m->items + m->item_count) return nullptr;
    return m->confirmations[item - m->items];
}

// Takes a long long so that a value plus its step can pass the int range before it is limited.
int clamp_int(long long value, int32_t low, int32_t high) {
    return (int)(value < low ? low : value > high ? high : value);
}

// How many values a choice has: its listed ones, else its range.
long long choice_span(const RuntimeMenuItem *item) {
    // Widened before subtracting, as the distance between two extreme 32-bit limits does not fit
    // in 32 bits. The result is zero or less when maximum is below minimum, which change_value
    // tests for.
    return item->choice_count > 0 ? (long long)item->choice_count
                                  : (long long)item->maximum - item->minimum + 1;
}

// The next value of a choice in `direction` (a span of at least one).
int next_choice(const RuntimeMenuItem *item, int value, int direction) {
    const long long n = choice_span(item);
    if (item->choice_values && item->choice_count > 0) {
        long long index = -1;
        // Looks up the position of the value, since listed values need not be consecutive. With
        // {0, 2} and the value 2, a step of +1 goes from index 1 to 0 and returns 0.
        for (long long k = 0; k < n && index < 0; k++)
            if (item->choice_values[k] == value) index = k;
        // A value that is not listed is treated as if it stood at the first entry: forward gives
        // the second, backward the last. The modulo keeps a list of one at index 0.
        if (index < 0)
            index = direction > 0 ? 1 % n : n - 1;
        else
            index = ((index + direction) % n + n) % n;
        return item->choice_values[index];
    }
    // C++ remainders keep the sign of the dividend, so n is added before the second modulo. For
    // the range 0 to 2, stepping back from 0 gives -1, then 2.
    const long long offset = ((long long)value - item->minimum + direction) % n;
    return (int)(item->minimum + (offset + n) % n);
}

// A new value for a toggle, choice or slider, after a successful store.
void change_value(RuntimeMenu *m, const RuntimeMenuItem *item, int direction, bool repeat) {
    if (!m->callbacks.get_value || !m->callbacks.set_value) return;
    // A held key would otherwise flip the toggle back and forth; choices and sliders do follow
    // repeats.
    if (item->kind == MENU_ITEM_TOGGLE && repeat) return;
    int value = 0;
    if (!m->callbacks.get_value(m->user, item, &value)) return;
    int changed;
    if (item->kind == MENU_ITEM_TOGGLE) {
        changed = value ? 0 : 1;
    } else if (item->kind == MENU_ITEM_CHOICE) {
        // next_choice takes remainders by the span, so an empty one must stop here to avoid a
        // division by zero.
        if (choice_span(item) <= 0) return;
        changed = next_choice(item, value, direction);
    } else {
        // A step of zero or less counts as 1. A volume of 98 with step 5 becomes 103 and is then
        // limited to 100.
        const int step = item->step > 0 ? item->step : 1;
        changed = clamp_int((long long)value + (long long)direction * step, item->minimum,
                            item->maximum);
    }
    // A slider already at its end, or a choice with one value, stores nothing and shows no toast.
    if (changed == value) return;
    if (!m->callbacks.set_value(m->user, item, changed)) return;
    // The toast is set before the callback runs, so a message put up by settings_changed replaces
    // "Saved" and not the reverse.
    runtime_menu_show_toast(m, "Saved", RUNTIME_MENU_SAVED_FRAMES);
    if (m->callbacks.settings_changed) m->callbacks.settings_changed(m->user);
}

// An action with a confirmation text needs two presses: the first shows the text, the second runs
// the action if that toast is still up and no other toast has replaced it.
void run_action(RuntimeMenu *m, const RuntimeMenuItem *item) {
    const char *confirmation = confirmation_of(m, item);
    if (confirmation) {
        // The pending item alone is not enough: it stays set when the toast runs out, so the
        // remaining frames decide whether the question still stands.
        const bool confirmed = m->pending_confirmation && m->toast_frames > 0 &&
                               strcmp(m->pending_confirmation->id, item->id) == 0;
        if (!confirmed) {
            runtime_menu_show_toast(m, confirmation, RUNTIME_MENU_MESSAGE_FRAMES);
            // Must follow the toast call, which clears the pending confirmation.
            m->pending_confirmation = item;
            return;
        }
        // Forgotten before the action runs, so that another press asks again.
        m->pending_confirmation = nullptr;
    }
    if (!m->callbacks.activate) return;
    // The menu is used again after a nonzero result, so a handler that destroys the menu has to
    // return 0.
    if (m->callbacks.activate(m->user, item) != 0)
        runtime_menu_show_toast(m, "Done", RUNTIME_MENU_SAVED_FRAMES);
}

void open_picker(RuntimeMenu *m, const RuntimeMenuItem *item) {
    // Filled in locally and copied into the menu at the end, so a failed read leaves the menu's
    // picker as it was.
    RuntimeMenuPicker picker = {};
    if (item->kind == MENU_ITEM_COLOUR_TRIPLE) {
        if (!m->callbacks.get_colours || !m->callbacks.set_colours) return;
        if (!m->callbacks.get_colours(m->user, item, picker.triple)) return;
        memcpy(picker.triple_at_open, picker.triple, sizeof picker.triple);
    } else {
        int value = 0;
        if (!runtime_menu_value(m, item, &value)) return;
        // Keeps the low 24 bits: a stored 0xFF123456, negative as an int, becomes 0x123456.
        picker.single_at_open = (uint32_t)value & 0xFFFFFF;
        picker.triple[0] = picker.single_at_open;
    }
    picker.open = true;
    picker.input_held = true;
    picker.item = item;
    m->picker = picker;
}

// Starts at the section list with an empty sub-path. The section index is left alone, so the list
// comes back at the section last used.
void open_menu(RuntimeMenu *m) {
    const bool was_open = m->open != 0;
    m->open = 1;
    m->selected = 0;
    m->sub_path[0] = 0;
    m->depth = 0;
    m->in_section = 0;
    // Reported on the change from closed to open and not when an open menu is reset. The state is
    // already in place, so the callback sees an open menu.
    if (!was_open && m->callbacks.open_changed) m->callbacks.open_changed(m->user, true);
}

void move_selection(RuntimeMenu *m, int direction) {
    if (!m->in_section) {
        if (m->section_count == 0) return;
        // The count is added first so that stepping back from section 0 wraps correctly in
        // unsigned arithmetic: with four sections, (0 + 4 - 1) % 4 is 3.
        m->section = (m->section + m->section_count + (size_t)(direction > 0 ? 1 : -1)) %
                     m->section_count;
        return;
    }
    const int count = runtime_menu_row_count(m);
    if (count == 0) return;
    int row = m->selected;
    // At most one full round, ending on the starting row. If no row can be selected, the selection
    // stays where it was.
    for (int i = 0; i < count; i++) {
        row = ((row + direction) % count + count) % count;
        if (runtime_menu_row_selectable(m, row)) {
            m->selected = row;
            return;
        }
    }
}

} // namespace

// Copies the pointers and flags of head but not the items or strings behind them, which must
// outlive the menu. Navigation state in head is ignored and starts at zero.
RuntimeMenu *runtime_menu_new(const RuntimeMenu *head) {
    if (!head) return nullptr;
    RuntimeMenu *m = (RuntimeMenu *)calloc(1, sizeof *m);
    if (!m) return nullptr;
    m->title = head->title;
    m->system_label = head->system_label;
    m->items = head->items;
    m->item_count = head->item_count;
    m->user = head->user;
    m->callbacks = head->callbacks;
    m->platform = head->platform;
    m->confirm_hint = head->confirm_hint;
    m->back_hint = head->back_hint;
    m->style_flags = head->style_flags;
    m->navigation_flags = head->navigation_flags;
    m->dim = 150.0f / 255.0f;
    m->opacity = 1.0f;
    // There can be no more sections than items, so this array never grows. At least one slot is
    // requested because calloc of zero may return null, which would look like a failure.
    m->sections = (char **)calloc(m->item_count ? m->item_count : 1, sizeof *m->sections);
    if (!m->sections) {
        free_menu(m);
        return nullptr;
    }
    for (size_t i = 0; i < m->item_count; i++) {
        const char *path = item_path(&m->items[i]);
        if (!path_valid(path)) continue;
        // Just the first segment names a section: "Audio/Mixer" and "Audio" both give "Audio",
        // listed where it first appears.
        const size_t length = strcspn(path, "/");
        bool known = false;
        // The length is compared too; the prefix test alone would take an existing "Audio2" for a
        // new "Audio".
        for (size_t s = 0; s < m->section_count && !known; s++)
            known = strlen(m->sections[s]) == length && strncmp(m->sections[s], path, length) == 0;
        if (known) continue;
        char *name = (char *)malloc(length + 1);
        if (!name) {
            free_menu(m);
            return nullptr;
        }
        memcpy(name, path, length);
        name[length] = 0;
        // Counted once the copy is complete, so free_menu after a failed allocation frees just the
        // names that exist.
        m->sections[m->section_count++] = name;
    }
    return m;
}

// Counts the wanted generic rows, allocates one table for them and the host items, then fills it
// in the same order. On success the menu owns the table and the confirmation list; on failure both
// are freed and null is returned. An empty table also gives null.
RuntimeMenu *runtime_menu_from_descriptor(const RuntimeMenuDescriptor *d) {
    if (!d) return nullptr;
    size_t generic = 0;
    for (const GenericRow &row : GENERIC_ROWS)
        if (generic_row_wanted(row, d)) generic++;
    const size_t total = generic + (d->host_items ? d->host_item_count : 0);
    if (total == 0) return nullptr;
    RuntimeMenuItem *items = (RuntimeMenuItem *)calloc(total, sizeof *items);
    // The two capabilities whose rows carry a confirmation text. A text added to a row under
    // another capability needs its bit here, or the list may not be allocated and the text is
    // ignored.
    const bool confirming = has_bit(d->capabilities, MENU_CAP_RETURN_TO_LAUNCHER) ||
                            has_bit(d->capabilities, MENU_CAP_QUIT);
    const char **confirmations = confirming ? (const char **)calloc(total, sizeof(char *)) : nullptr;
    if (!items || (confirming && !confirmations)) {
        free(items);
        free(confirmations);
        return nullptr;
    }

    RuntimeMenu head = {};
    const bool nes = d->platform && strcmp(d->platform, "nes") == 0;
    // The view-mode choice: native, then the modes the display bits allow.
    int views = 0;
    static const char *const view_names[3] = {"Native", "16:9 fixed", "Adaptive"};
    for (int mode = 0; mode < 3; mode++) {
        // Mode 0 needs no bit. With just bit 2 set, the labels are "Native" and "Adaptive" and the
        // values 0 and 2, which is why the choice needs a value list beside its labels.
        if (mode > 0 && !has_bit(d->display_mode_bits, mode)) continue;
        // Custom labels can be given for some modes and left null for others; each null falls back
        // to its built-in name.
        const char *label = d->display_mode_labels && d->display_mode_labels[mode]
                                ? d->display_mode_labels[mode]
                                : view_names[mode];
        head.view_labels[views] = label;
        head.view_values[views] = mode;
        views++;
    }

    size_t n = 0;
    for (const GenericRow &row : GENERIC_ROWS) {
        if (!generic_row_wanted(row, d)) continue;
        RuntimeMenuItem &item = items[n];
        item = {row.id, row.section, row.label, row.help, row.kind, row.minimum, row.maximum,
                row.step, nullptr, 0, nullptr};
        switch (row.maximum_from) {
        // A limit of zero or less in the descriptor means it gives none, and 8 is used.
        case WINDOW_SCALE_MAXIMUM: item.maximum = d->window_scale_max > 0 ? d->window_scale_max : 8; break;
        case RESOLUTION_SCALE_MAXIMUM:
            item.maximum = d->resolution_scale_max > 0 ? d->resolution_scale_max : 8;
            break;
        case SLOT_MAXIMUM: item.maximum = d->state_slots > 0 ? d->state_slots : 10; break;
        case FIXED_MAXIMUM: break;
        }
        switch (row.labels) {
        case LABELS_FULLSCREEN:
            item.choice_labels = nes ? NES_FULLSCREEN_LABELS : FULLSCREEN_LABELS;
            item.choice_count = 3;
            break;
        case LABELS_TEXTURE: item.choice_labels = TEXTURE_FILTER_LABELS; item.choice_count = 2; break;
        case LABELS_FMV: item.choice_labels = FMV_FILTER_LABELS; item.choice_count = 4; break;
        case LABELS_VIEW_MODE: item.choice_count = (uint64_t)views; break; // arrays set below
        case NO_LABELS: break;
        }
        // The resume row of a pause menu goes to the pause section even when an override is set.
        // The override moves the other generic rows and leaves host items in their own sections.
        const bool leading_resume = row.bit == MENU_CAP_RESUME && row.resume_in_pause;
        if (leading_resume)
            item.section = d->pause_section;
        else if (d->section_override)
            item.section = d->section_override;
        // Slots for host items stay null from calloc, so host actions run at the first press.
        if (confirmations) confirmations[n] = row.confirmation;
        n++;
    }
    // The item structs are copied but their strings and choice arrays are not, so the host has to
    // keep those alive.
    if (d->host_items)
        for (size_t i = 0; i < d->host_item_count; i++) items[n++] = d->host_items[i];

    head.title = d->title;
    head.system_label = d->system_label;
    head.items = items;
    head.item_count = total;
    head.user = d->user;
    head.callbacks = d->callbacks;
    head.platform = d->platform;
    head.confirm_hint = d->confirm_hint;
    head.back_hint = d->back_hint;
    head.style_flags = d->style_flags;
    head.navigation_flags = d->navigation_flags;
    RuntimeMenu *m = runtime_menu_new(&head);
    if (!m) {
        // The menu takes ownership further down. Until then its owned_items is null, so a failure
        // inside runtime_menu_new has not freed the table and it must be freed here.
        free(items);
        free(confirmations);
        return nullptr;
    }
    m->owned_items = items;
    m->confirmations = confirmations;
    // The view arrays move into the menu because head disappears on return, and the item below
    // needs pointers that last as long as the menu.
    memcpy(m->view_labels, head.view_labels, sizeof m->view_labels);
    memcpy(m->view_values, head.view_values, sizeof m->view_values);
    // The index test limits this to the generic row, so a host item with the same id keeps its own
    // choices. The id is compared first, so items must not have a null id.
    for (size_t i = 0; i < total; i++)
        if (strcmp(items[i].id, "display.view_mode") == 0 && i < generic) {
            items[i].choice_labels = m->view_labels;
            items[i].choice_values = m->view_values;
        }
    return m;
}

void runtime_menu_destroy_object(RuntimeMenu *menu) {
    if (!menu) return;
    // Closing first lets open_changed report the end while the object is still whole.
    runtime_menu_close(menu);
    free_menu(menu);
}

// Returns 1 when the menu takes the press and 0 when it does not. An open menu takes presses of
// unknown codes too; releases are not taken.
int runtime_menu_navigate(RuntimeMenu *m, int code, bool pressed, bool repeat) {
    if (!m || !pressed) return 0;
    if (!m->open) {
        // A held key that has just closed the menu must not open it again through its repeats.
        if (code != RUNTIME_NAV_TOGGLE || repeat) return 0;
        open_menu(m);
        return 1;
    }
    switch (code) {
    case RUNTIME_NAV_TOGGLE: runtime_menu_close(m); break;
    case RUNTIME_NAV_BACK:
        if (repeat) break;
        // Back goes up one level per press: folder to parent, section to the section list, and
        // from that list out of the menu.
        if (!m->in_section)
            runtime_menu_close(m);
        else if (m->depth == 0)
            runtime_menu_leave_section(m);
        else
            runtime_menu_leave_subsection(m);
        break;
    case RUNTIME_NAV_UP: move_selection(m, -1); break;
    case RUNTIME_NAV_DOWN: move_selection(m, +1); break;
    case RUNTIME_NAV_ACCEPT:
        // Inside a section, accept also works as a step forward, so it flips toggles and advances
        // choices and sliders.
        if (m->in_section)
            runtime_menu_adjust(m, +1, true, repeat);
        else if (!repeat && m->section_count > 0)
            runtime_menu_enter_section(m, m->section);
        break;
    case RUNTIME_NAV_LEFT:
    case RUNTIME_NAV_RIGHT:
        if (m->in_section) runtime_menu_adjust(m, code == RUNTIME_NAV_LEFT ? -1 : +1, false, repeat);
        break;
    default: break;
    }
    return 1;
}

// Applies one input to the selected row. Left and right come with accept false and so can change
// values but not open folders, run actions or start editors.
void runtime_menu_adjust(RuntimeMenu *m, int direction, bool accept, bool repeat) {
    if (!m) return;
    RuntimeMenuRow row;
    if (!runtime_menu_row(m, m->selected, &row)) return;
    if (!row.item) {
        if (accept && !repeat) runtime_menu_enter_subsection(m, row.subsection);
        return;
    }
    const RuntimeMenuItem *item = row.item;
    // Needed although movement may skip disabled rows: without MENU_NAV_SKIP_DISABLED the
    // selection can rest on one.
    if (!runtime_menu_row_enabled(m, item)) return;
    switch (item->kind) {
    case MENU_ITEM_ACTION:
        if (accept && !repeat) run_action(m, item);
        return;
    case MENU_ITEM_TEXT:
        if (accept && !repeat) {
            m->edit[0] = 0;
            // Emptied again on failure, since the callback may have written part of a text before
            // giving up. Editing then starts from an empty line.
            if (!runtime_menu_get_text(m, item, m->edit, sizeof m->edit)) m->edit[0] = 0;
            m->editing = true;
        }
        return;
    case MENU_ITEM_COLOUR:
    case MENU_ITEM_COLOUR_TRIPLE:
        if (accept && !repeat) open_picker(m, item);
        return;
    default: change_value(m, item, direction, repeat); return;
    }
}

bool runtime_menu_open_section(RuntimeMenu *m, const char *name) {
    if (!m || !name) return false;
    for (size_t s = 0; s < m->section_count; s++) {
        if (strcmp(m->sections[s], name) != 0) continue;
        // Opening resets the position to the section list, so it must come before entering the
        // section. A name that is not found leaves the menu untouched.
        open_menu(m);
        runtime_menu_enter_section(m, s);
        return true;
    }
    return false;
}

void runtime_menu_close(RuntimeMenu *m) {
    if (!m) return;
    // Editing, the picker and a pending question are dropped even if the menu is already closed.
    m->editing = false;
    m->picker.open = false;
    // Clears the toast just when it is asking for confirmation; a plain message such as "Saved"
    // may run on after closing.
    if (m->pending_confirmation) {
        m->pending_confirmation = nullptr;
        m->toast[0] = 0;
        m->toast_frames = 0;
    }
    if (!m->open) return;
    m->sub_path[0] = 0;
    // Cleared before the callback, so a nested close from there returns early and does not report
    // twice.
    m->open = 0;
    m->depth = 0;
    if (m->callbacks.open_changed) m->callbacks.open_changed(m->user, false);
}

bool runtime_menu_is_open(const RuntimeMenu *m) {
    return m && m->open;
}

bool runtime_menu_captures_input(const RuntimeMenu *m) {
    return m && m->open && (m->editing || m->picker.open);
}

bool runtime_menu_is_game_styled(const RuntimeMenu *m) {
    return m && (m->style_flags & MENU_STYLE_GAME) != 0;
}

// Collects the whole list on each call and returns its length whatever the index. An index out of
// range leaves out untouched, which lets the row count be taken with -1 and null.
int runtime_menu_rows(const RuntimeMenu *m, int index, RuntimeMenuRow *out) {
    RuntimeMenuRow rows[ROW_CAPACITY];
    const int count = collect_rows(m, rows, ROW_CAPACITY);
    if (out && index >= 0 && index < count) *out = rows[index];
    return count;
}

int runtime_menu_row_count(const RuntimeMenu *m) {
    return runtime_menu_rows(m, -1, nullptr);
}

bool runtime_menu_row(const RuntimeMenu *m, int index, RuntimeMenuRow *out) {
    RuntimeMenuRow row;
    const int count = runtime_menu_rows(m, index, &row);
    // Tested before row is copied, because it is not filled in for a bad index.
    if (index < 0 || index >= count) return false;
    if (out) *out = row;
    return true;
}

bool runtime_menu_row_selectable(const RuntimeMenu *m, int index) {
    RuntimeMenuRow row;
    if (!runtime_menu_row(m, index, &row)) return false;
    // Folders can be selected in any case; disabled items can too unless the navigation flag asks
    // to skip them.
    if (!row.item || !(m->navigation_flags & MENU_NAV_SKIP_DISABLED)) return true;
    return runtime_menu_row_enabled(m, row.item);
}

void runtime_menu_select_first(RuntimeMenu *m) {
    if (!m) return;
    // Row 0 is the fallback when the list is empty or has no selectable row.
    m->selected = 0;
    const int count = runtime_menu_row_count(m);
    for (int r = 0; r < count; r++)
        if (runtime_menu_row_selectable(m, r)) {
            m->selected = r;
            return;
        }
}

void runtime_menu_enter_section(RuntimeMenu *m, size_t section) {
    if (!m || section >= m->section_count) return;
    m->section = section;
    m->in_section = 1;
    m->depth = 0;
    m->sub_path[0] = 0;
    runtime_menu_select_first(m);
}

bool runtime_menu_enter_subsection(RuntimeMenu *m, const char *name) {
    if (!m || !name || m->depth >= RUNTIME_MENU_DEPTH) return false;
    const size_t now = strlen(m->sub_path), add = strlen(name) + (now ? 1 : 0);
    // Room for the terminator is part of the test: "CRT" plus "Mask" is 3 + 5 = 8 characters and
    // needs 9 bytes. Nothing has been changed yet when this refuses.
    if (now + add >= RUNTIME_MENU_SUB_PATH_CHARS) return false;
    // Remembers the row to come back to; the stack and the sub-path must grow and shrink together.
    m->stack[m->depth++] = m->selected;
    if (now) m->sub_path[now] = '/';
    // The extra byte copies the terminator, whose old place the slash has taken.
    memcpy(m->sub_path + now + (now ? 1 : 0), name, strlen(name) + 1);
    runtime_menu_select_first(m);
    return true;
}

void runtime_menu_leave_subsection(RuntimeMenu *m) {
    if (!m || m->depth == 0) return;
    // Cuts the last segment: "CRT/Mask" becomes "CRT", and "CRT" becomes empty. This relies on
    // folder names holding no slash, as collect_rows produces them.
    char *slash = strrchr(m->sub_path, '/');
    if (slash)
        *slash = 0;
    else
        m->sub_path[0] = 0;
    m->depth--;
    m->selected = m->stack[m->depth];
}

void runtime_menu_leave_section(RuntimeMenu *m) {
    if (!m) return;
    // The section index stays, so the list shows the section just left. The old row selection does
    // no harm, as entering a section selects afresh.
    m->in_section = 0;
    m->depth = 0;
    m->sub_path[0] = 0;
}

void runtime_menu_breadcrumb(const RuntimeMenu *m, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    if (!m) return;
    size_t used = (size_t)snprintf(buffer, size, "%s", runtime_menu_section_name(m));
    const char *level = m->sub_path;
    // snprintf returns the length it wanted to write, so used can exceed size after a cut. The
    // test stops the loop before size - used would wrap around.
    while (*level && used < size) {
        const size_t length = strcspn(level, "/");
        used += (size_t)snprintf(buffer + used, size - used, " > %.*s", (int)length, level);
        level += length;
        if (*level == '/') level++;
    }
}

const char *runtime_menu_section_name(const RuntimeMenu *m) {
    // Gives an empty string when there are no sections; otherwise the text belongs to the menu and
    // goes away with it.
    return m && m->section < m->section_count ? m->sections[m->section] : "";
}

bool runtime_menu_value(const RuntimeMenu *m, const RuntimeMenuItem *item, int *out) {
    return m && item && m->callbacks.get_value && m->callbacks.get_value(m->user, item, out);
}

bool runtime_menu_get_text(const RuntimeMenu *m, const RuntimeMenuItem *item, char *buffer,
                           size_t size) {
    return m && item && buffer && size > 0 && m->callbacks.get_text &&
           m->callbacks.get_text(m->user, item, buffer, size);
}

bool runtime_menu_row_enabled(const RuntimeMenu *m, const RuntimeMenuItem *item) {
    // Without an enabled callback, items count as enabled.
    return m && item && (!m->callbacks.enabled || m->callbacks.enabled(m->user, item));
}

namespace {
// Shared end of the colour and text setters: a refused store shows nothing, and a successful one
// gives the toast first and then the callback, as change_value does.
bool stored(RuntimeMenu *m, bool ok) {
    if (!ok) return false;
    runtime_menu_show_toast(m, "Saved", RUNTIME_MENU_SAVED_FRAMES);
    if (m->callbacks.settings_changed) m->callbacks.settings_changed(m->user);
    return true;
}
} // namespace

bool runtime_menu_set_colour(RuntimeMenu *m, const RuntimeMenuItem *item, uint32_t rgb) {
    // The 24-bit limit also means the cast to int cannot turn the colour negative.
    if (!m || !item || rgb > 0xFFFFFF || !m->callbacks.set_value) return false;
    return stored(m, m->callbacks.set_value(m->user, item, (int)rgb));
}

bool runtime_menu_set_colours(RuntimeMenu *m, const RuntimeMenuItem *item,
                              const uint32_t colours[3]) {
    if (!m || !item || !colours || !m->callbacks.set_colours) return false;
    // All three are checked before the callback, so one bad colour stores none of them.
    for (int i = 0; i < 3; i++)
        if (colours[i] > 0xFFFFFF) return false;
    return stored(m, m->callbacks.set_colours(m->user, item, colours));
}

bool runtime_menu_set_text(RuntimeMenu *m, const RuntimeMenuItem *item, const char *text) {
    if (!m || !item || !text || !m->callbacks.set_text) return false;
    return stored(m, m->callbacks.set_text(m->user, item, text));
}

void runtime_menu_message(RuntimeMenu *m, const char *text) {
    runtime_menu_show_toast(m, text, RUNTIME_MENU_MESSAGE_FRAMES);
}

void runtime_menu_show_toast(RuntimeMenu *m, const char *text, uint32_t frames) {
    if (!m) return;
    copy_text(m->toast, sizeof m->toast, text);
    m->toast_frames = frames;
    m->toast_fraction = 0;
    // A new toast covers the question of a waiting confirmation, so the confirmation lapses with
    // it.
    m->pending_confirmation = nullptr;
}

// Notices are kept apart from toasts: the countdown does not touch them, and a new one overwrites
// both texts.
void runtime_menu_toast(RuntimeMenu *m, const char *title, const char *body) {
    if (!m) return;
    copy_text(m->notice_title, sizeof m->notice_title, title);
    copy_text(m->notice_body, sizeof m->notice_body, body);
}

bool runtime_menu_has_notice(const RuntimeMenu *m) {
    return m && (m->notice_title[0] || m->notice_body[0]);
}

void runtime_menu_tick_toast(RuntimeMenu *m, float elapsed) {
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // times.
    if (!m || m->toast_frames == 0 || !(elapsed > 0)) return;
    // Time is in frames and may be fractional. With 10 frames left, 2.5 leaves 8 and carries 0.5;
    // another 0.5 then makes a whole frame and leaves 7.
    m->toast_fraction += elapsed;
    // Ending the toast here keeps the unsigned subtraction below from passing zero.
    if (m->toast_fraction >= (float)m->toast_frames) {
        m->toast_frames = 0;
        m->toast_fraction = 0;
        m->toast[0] = 0;
        return;
    }
    const uint32_t whole = (uint32_t)m->toast_fraction;
    m->toast_fraction -= (float)whole;
    m->toast_frames -= whole;
}
