/*
 * Builds the rows of the pause menu and answers the menu object's callbacks for them. A build
 * copies the host's callbacks into one static model, gathers disk, title and host rows, sorts them
 * into pages and hands the table over. After that the menu calls back with a row, whose id is
 * tried against the host's own settings and actions first; ids outside the host's groups go to the
 * title's operations. Rows point into text buffers of the model, so a status refresh changes their
 * wording without a rebuild. A build has to come first, as the callbacks need the settings it
 * brings.
 */
#include "host/runtime_menu_model.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "console/machine.h"
#include "host/game_window.h"
#include "host/settings.h"

namespace {

// Sizes of the model's text buffers, ending null included. They are filled with snprintf, which
// cuts a longer text short instead of running past the end.
enum {
    DRIVE_HELP_CHARS = 128,
    EJECT_LABEL_CHARS = 48,
    FEATURE_HELP_CHARS = 160,
    FEATURE_ID_CHARS = 24,
    SIDE_LABEL_CHARS = 24,
    // Every row before the two leave rows fits in this many.
    BODY_ROWS = RUNTIME_MENU_ITEMS - RUNTIME_MENU_LEAVE_ROWS,
};

// Page paths: each '/' step is one page deeper, so PLAYER1 lies three pages below PAUSE.
// layout_pause() gives a row its page by storing one of these pointers in the row.
const char PAUSE[] = "Pausa";
const char OPTIONS[] = "Pausa/Opciones";
const char AUDIO[] = "Pausa/Opciones/Audio";
const char CONTROLS[] = "Pausa/Opciones/Controles";
const char PLAYER1[] = "Pausa/Opciones/Controles/Jugador 1";
const char PLAYER2[] = "Pausa/Opciones/Controles/Jugador 2";
const char GRAPHICS[] = "Pausa/Opciones/Gráficos";
const char COLOURS[] = "Pausa/Opciones/Colores";
const char LANGUAGE[] = "Pausa/Opciones/Idioma";

// Used without a value table, so the place in the list is the stored number: "Mando" stores 2. A
// new entry belongs at the end, or saved settings change meaning.
const char *const SOURCE_LABELS[] = {"Desactivado", "Teclado", "Mando"};
const char *const FPS_LABELS[] = {"30 FPS", "60 FPS", "120 FPS", "180 FPS"};
// Pairs with FPS_LABELS entry by entry. Without it entry 2 would give 30 + 2 = 32 instead of 120,
// and store_field() would refuse that.
const int32_t FPS_VALUES[] = {30, 60, 120, 180};
const char *const SCREEN_LABELS[] = {"Ventana", "Pantalla completa"};
const char *const FRAME_LABELS[] = {"Desactivado", "Clásico", "Gabinete", "Pixelado", "Metálico"};
// The place is the stored visual_filter, and filter_intensity(), runtime_menu_label() and
// runtime_menu_item_enabled() name the numbers 1 to 3 directly. Reordering this list means
// changing all three.
const char *const FILTER_LABELS[] = {"NINGUNO", "GRID", "SCANLINES", "CRT", "NÍTIDO"};
const char *const ON_OFF_LABELS[] = {"DESACTIVADO", "ACTIVADO"};
const char *const LANGUAGE_LABELS[] = {"Español", "English"};
const char *const HLE_LABELS[] = {"Game default", "On", "Off"};
// "On" comes before "Off" in the labels, so the values cannot simply count up from the minimum:
// entry 1 stores 1 and entry 2 stores 0, while -1 leaves the choice to the game.
const int32_t HLE_VALUES[] = {-1, 1, 0};

struct HleFeature {
    const char *label;
    const char *sentence; // the help's first sentence
};
enum { HLE_FEATURES_SHOWN = 2 };
// The index is the N of the "cyc.hle.N" ids and picks the settings byte in hle_byte(). A third
// feature also needs hle_feature() to accept its digit and hle_byte() to know its field.
const HleFeature HLE_FEATURES[HLE_FEATURES_SHOWN] = {
    {"Auto disk swap", "Puts in the side the game asks for."},
    {"Fast disk loading", "Runs disk loading without frame pacing."},
};

// The entries are matched to the table's slots by position, so their order must follow the
// declaration of RuntimeMenuDisk.
const RuntimeMenuDisk system_disk = {disk_controller_status, disk_select_side, disk_eject,
                                     disk_insert,            disk_action,      disk_side_label,
                                     disk_last_side,         fds_hle_status,   fds_hle_toggle};

// All the state of the one menu. It is static, so the texts, ids and choice lists that rows point
// to keep their addresses from build to build; a new build overwrites the contents.
struct ModelState {
    RuntimeMenuItem items[RUNTIME_MENU_ITEMS];
    size_t count;
    // A copy of the caller's callback table, so the caller's struct need not outlive the build.
    // What its pointers lead to, such as the settings, must stay alive.
    RuntimeMenuHost host;
    // Null before the first build, after a destroy and after a failed build.
    RuntimeMenu *menu;
    // Stays 0 without a disk program, which leaves the feature loop in
    // runtime_menu_refresh_status() with nothing to do.
    int disk_features; // the HLE rows of a disk program
    int disk_sides;    // side choices (at most 16)
    // One entry more than there are sides: entry 0 is "Empty" and side i sits at i + 1, in the
    // same way in all three arrays.
    char side_labels[RUNTIME_MENU_DISK_SIDES + 1][SIDE_LABEL_CHARS];
    const char *side_label_list[RUNTIME_MENU_DISK_SIDES + 1];
    int32_t side_values[RUNTIME_MENU_DISK_SIDES + 1];
    char drive_help[DRIVE_HELP_CHARS];
    char eject_label[EJECT_LABEL_CHARS];
    char feature_help[HLE_FEATURES_SHOWN][FEATURE_HELP_CHARS];
    char feature_ids[HLE_FEATURES_SHOWN][FEATURE_ID_CHARS];
    uint64_t quit_press; // ticks of the last "Cerrar juego" press, 0 none
};

ModelState model;
// Every disk access here goes through this pointer, so runtime_menu_use_disk() can put another
// drive behind the same rows.
const RuntimeMenuDisk *disk = &system_disk;

RuntimeMenuItem row(const char *id, const char *section, const char *label, const char *help,
                    int32_t kind, int32_t minimum, int32_t maximum, int32_t step) {
    return {id, section, label, help, kind, minimum, maximum, step, nullptr, 0, nullptr};
}
RuntimeMenuItem toggle(const char *id, const char *section, const char *label,
                       const char *help = "") {
    return row(id, section, label, help, MENU_ITEM_TOGGLE, 0, 1, 1);
}
RuntimeMenuItem action(const char *id, const char *section, const char *label,
                       const char *help = "") {
    return row(id, section, label, help, MENU_ITEM_ACTION, 0, 0, 1);
}
RuntimeMenuItem slider(const char *id, const char *section, const char *label, int32_t minimum,
                       int32_t maximum, int32_t step, const char *help = "") {
    return row(id, section, label, help, MENU_ITEM_SLIDER, minimum, maximum, step);
}
// N comes from the label array itself, so the count cannot drift from the list. A `values` table
// must have N entries too, which nothing here checks.
template <size_t N>
RuntimeMenuItem choice(const char *id, const char *section, const char *label,
                       const char *const (&labels)[N], int32_t minimum, int32_t maximum,
                       const int32_t *values = nullptr, const char *help = "") {
    RuntimeMenuItem item = row(id, section, label, help, MENU_ITEM_CHOICE, minimum, maximum, 1);
    item.choice_labels = labels;
    item.choice_count = N;
    item.choice_values = values;
    return item;
}
// The range matches the one the settings table accepts for colours, so a value within the row's
// limits is not refused on storing.
RuntimeMenuItem colour(const char *id, const char *section, const char *label) {
    return row(id, section, label, "", MENU_ITEM_COLOUR, 0, 0xFFFFFF, 1);
}
// The back rows of all pages share one id. That works because runtime_menu_activate() steps back
// from wherever the menu is and never looks at the row's section.
RuntimeMenuItem back(const char *section) {
    return action("cyc.quarle.back", section, "Volver");
}

// Appends while fewer than `limit` rows exist; a full table drops the row.
void append(const RuntimeMenuItem &item, size_t limit = BODY_ROWS) {
    if (model.count < limit) model.items[model.count++] = item;
}

bool starts_with(const char *text, const char *prefix) {
    return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

// Whole strings are compared: a row still marked "Audio" differs from one already placed in
// "Pausa/Opciones/Audio". A row with a null section matches nothing.
bool section_is(const RuntimeMenuItem &item, const char *section) {
    return item.section && strcmp(item.section, section) == 0;
}

// Looked up afresh for each call and null when there is no extension or it brings no operations,
// so callers test the table before they test a slot.
const GameOptionOps *title_ops(void) {
    const GameExtension *g = model.host.extension;
    return g ? (const GameOptionOps *)g->menu_option_ops : nullptr;
}

// May be null. The public callbacks that read settings return false in that case before they reach
// the helpers below, which use the pointer unchecked.
HostSettings *settings(void) {
    return model.host.settings;
}

uint32_t frame_now(void) {
    return model.host.frame ? model.host.frame() : 0;
}

// The host's clock, 0 without a callback. quit_press() measures it in milliseconds, and the disk
// calls get it as a double.
uint64_t ticks_now(void) {
    return model.host.ticks ? model.host.ticks() : 0;
}

void apply_display(void) {
    if (model.host.apply_display_settings) model.host.apply_display_settings();
}

// 1. The disk rows of a disk program: the side in the drive, the swap and
// eject actions, the two high-level features.
void add_disk_rows(void) {
    // Zeroed beforehand, so a status call that fills in nothing gives no sides and the row offers
    // just "Empty".
    DiskSwapStatus status = {};
    disk->status((double)ticks_now(), &status);
    int sides = status.count;
    // Both limits matter: the label arrays hold RUNTIME_MENU_DISK_SIDES entries plus "Empty", and
    // a negative count would turn into a huge choice_count below.
    if (sides > RUNTIME_MENU_DISK_SIDES) sides = RUNTIME_MENU_DISK_SIDES;
    if (sides < 0) sides = 0;
    model.disk_sides = sides;
    snprintf(model.side_labels[0], SIDE_LABEL_CHARS, "Empty");
    model.side_values[0] = -1;
    for (int i = 0; i < sides; i++) {
        // Two sides make a disk: i = 3 gives 3 / 2 + 1 = 2 and 'A' + 1, so "Disk 2 Side B".
        snprintf(model.side_labels[i + 1], SIDE_LABEL_CHARS, "Disk %u Side %c", (unsigned)(i / 2 + 1),
                 'A' + i % 2);
        model.side_values[i + 1] = i;
    }
    for (int i = 0; i <= sides; i++) model.side_label_list[i] = model.side_labels[i];
    // The help points at a buffer that is still empty here; runtime_menu_refresh_status() fills it
    // at the end of the build and on each opening. The eject label and the feature help work the
    // same way.
    RuntimeMenuItem side = row("cyc.disk.side", "Disk Drive", "In the drive", model.drive_help,
                               MENU_ITEM_CHOICE, -1, sides - 1, 1);
    side.choice_labels = model.side_label_list;
    side.choice_count = (uint64_t)(sides + 1);
    side.choice_values = model.side_values;
    append(side);
    append(action("cyc.disk.next", "Disk Drive", "Swap to the next side",
                  "Eject, turn the disk over, insert."));
    append(action("cyc.disk.eject", "Disk Drive", model.eject_label,
                  "Take the disk out, or put the selected side in."));
    model.disk_features = HLE_FEATURES_SHOWN;
    for (int f = 0; f < HLE_FEATURES_SHOWN; f++) {
        // The ids are written into the model because a row keeps just the pointer; a local buffer
        // would be gone when the callbacks compare the id.
        snprintf(model.feature_ids[f], FEATURE_ID_CHARS, "cyc.hle.%u", (unsigned)f);
        append(choice(model.feature_ids[f], "Disk Drive", HLE_FEATURES[f].label, HLE_LABELS, -1, 1,
                      HLE_VALUES, model.feature_help[f]));
    }
}

// 2. The title's option rows, copied unchanged.
void add_title_rows(void) {
    const GameExtension *g = model.host.extension;
    // A title without rows is normal and adds nothing. The structs are copied, but their texts and
    // choice lists stay the title's and have to live as long as the menu.
    if (!g || !g->menu_options || g->menu_option_count == 0) return;
    const RuntimeMenuItem *rows = (const RuntimeMenuItem *)g->menu_options;
    for (uintptr_t i = 0; i < g->menu_option_count; i++) append(rows[i]);
}

// 4 and 5. The host's own rows before the pause tree sorts them.
void add_host_rows(void) {
    append(toggle("cyc.quarle.show_fps", "Gráficos", "Mostrar FPS", "Muestra los FPS de NES y pantalla."));
    RuntimeMenuItem fps = choice("cyc.quarle.target_fps", "Gráficos", "Límite de FPS", FPS_LABELS, 30,
                                 180, FPS_VALUES, "La NES mantiene su velocidad original.");
    // choice() sets a step of 1; 30 is the gap between the first two values.
    fps.step = 30;
    append(fps);
    append(toggle("cyc.quarle.vsync", "Gráficos", "VSync", "Solo se aplica con el limite de 60 FPS."));
    append(toggle("cyc.quarle.music_enabled", "Audio", "Música de fondo",
                  "Repite assets/music/stage1.m4a."));
    append(slider("cyc.quarle.music_volume", "Audio", "Volumen de música", 0, 100, 5,
                  "Volumen propio de la pista externa."));
    ZapperStatus zapper = {};
    hw_zapper_status(&zapper);
    // Decided once per build: a light gun connected or removed later changes the rows only at the
    // next build.
    if (zapper.port != 0) {
        append(toggle("cyc.zapper.mouse", "Zapper", "Mouse aiming",
                      "Aim with the mouse and fire with the left button."));
        append(toggle("cyc.zapper.crosshair", "Zapper", "Crosshair", "Show the aiming marker."));
    }
}

// The earlier rows of `earlier` for a page, moved into `section`: those of
// `wanted` (null: those of neither "Audio" nor "Colores").
void move_rows(const RuntimeMenuItem *earlier, size_t count, const char *wanted,
               const char *section) {
    for (size_t i = 0; i < count; i++) {
        const RuntimeMenuItem &item = earlier[i];
        // The three calls in layout_pause() ask for "Audio", for "Colores" and for neither, so
        // each earlier row lands on exactly one page. Disk, light gun and unknown title sections
        // therefore all end up under graphics.
        const bool match = wanted ? section_is(item, wanted)
                                  : !section_is(item, "Audio") && !section_is(item, "Colores");
        if (!match) continue;
        // Only the section changes; the copy still points at the same id, help and label buffers,
        // so later refreshes reach the moved row as well.
        RuntimeMenuItem moved = item;
        moved.section = section;
        append(moved);
    }
}

// 6. The pause tree: the rows built so far sorted into the title's pages.
void layout_pause(void) {
    // Static to keep a whole table of rows off the stack. It is scratch space, overwritten by each
    // build.
    static RuntimeMenuItem earlier[RUNTIME_MENU_ITEMS];
    const size_t count = model.count;
    // The rows must be set aside first: append() refills model.items from index 0 and would
    // overwrite rows that move_rows() has yet to read.
    memcpy(earlier, model.items, count * sizeof earlier[0]);
    model.count = 0;

    append(action("system.resume", PAUSE, "Reanudar"));

    append(toggle("audio.enabled", AUDIO, "Audio del juego"));
    append(slider("audio.volume", AUDIO, "Volumen", 0, 100, 5));
    move_rows(earlier, count, "Audio", AUDIO);
    append(back(AUDIO));

    // The ids count players from 1 and controls_id() turns the digit back into an index, so
    // "cyc.controls.deadzone.2" reaches deadzone[1].
    static const char *const player_sections[2] = {PLAYER1, PLAYER2};
    static const char *const source_ids[2] = {"cyc.controls.source.1", "cyc.controls.source.2"};
    static const char *const deadzone_ids[2] = {"cyc.controls.deadzone.1", "cyc.controls.deadzone.2"};
    for (int p = 0; p < 2; p++) {
        append(choice(source_ids[p], player_sections[p], "Dispositivo", SOURCE_LABELS, 0, 2));
        append(slider(deadzone_ids[p], player_sections[p], "Zona muerta (%)", 0, 100, 5));
        append(back(player_sections[p]));
    }
    append(back(CONTROLS));

    append(choice("display.fullscreen", GRAPHICS, "Modo de pantalla", SCREEN_LABELS, 0, 1));
    append(toggle("graphics.integer_scale", GRAPHICS, "Escalado entero"));
    // "Modo de vista" needs the title's display-mode bits and view-mode
    // setter; this build's extension table has no display-mode bits.
    move_rows(earlier, count, nullptr, GRAPHICS);
    append(choice("cyc.quarle.frame_mode", GRAPHICS, "Marco", FRAME_LABELS, 0, 4));
    append(colour("cyc.quarle.frame_rgb", GRAPHICS, "Color del marco"));
    append(choice("cyc.quarle.visual_filter", GRAPHICS, "Filtro visual", FILTER_LABELS, 0, 4));
    // One slider serves three stored intensities; the current filter decides which is read and
    // written, and runtime_menu_label() names it to match.
    append(slider("cyc.quarle.filter_intensity", GRAPHICS, "Intensidad", 0, 100, 5));
    append(choice("cyc.quarle.game_outlines", GRAPHICS, "Bordes del juego", ON_OFF_LABELS, 0, 1));
    append(choice("cyc.quarle.game_shadows", GRAPHICS, "Sombras del juego", ON_OFF_LABELS, 0, 1));
    append(slider("cyc.quarle.shadow_intensity", GRAPHICS, "Nivel de sombras", 0, 100, 5));
    append(colour("cyc.quarle.game_background_rgb", GRAPHICS, "Color del fondo"));
    append(back(GRAPHICS));

    move_rows(earlier, count, "Colores", COLOURS);
    append(back(COLOURS));

    append(choice("cyc.quarle.language", LANGUAGE, "Idioma", LANGUAGE_LABELS, 0, 1));
    append(back(LANGUAGE));
    append(back(OPTIONS));
}

// The settings that are one field each, and how a stored value is taken.
enum StoreRule {
    STORE_BOOL,   // stored as 0/1
    STORE_CLAMP,  // clamped into low..high
    STORE_RANGE,  // refused outside low..high
    STORE_FPS,    // only 30, 60, 120 or 180
};
// One entry lets the generic get and set paths handle a setting. `low` and `high` count for
// STORE_CLAMP and STORE_RANGE; the other two rules ignore them.
struct SettingField {
    const char *id;
    size_t offset; // of a 32-bit field of HostSettings
    StoreRule rule;
    int32_t low, high;
    bool apply; // the apply-display-settings callback runs after a store
};
#define FIELD(name) offsetof(HostSettings, name)
// Each field listed must be 32 bits wide, since field_pointer() reads and writes it as an int32_t.
// The int8_t disk feature bytes are handled by hle_byte() for that reason.
const SettingField FIELDS[] = {
    {"display.fullscreen", FIELD(fullscreen), STORE_CLAMP, 0, 2, true},
    {"display.window_scale", FIELD(window_scale), STORE_CLAMP, 1, 8, true},
    {"graphics.integer_scale", FIELD(integer_scale), STORE_BOOL, 0, 1, true},
    {"graphics.linear_filter", FIELD(linear_filter), STORE_BOOL, 0, 1, true},
    {"cyc.quarle.language", FIELD(language), STORE_RANGE, 0, 1, false},
    {"cyc.quarle.display_aspect", FIELD(display_aspect), STORE_RANGE, 0, 3, true},
    {"cyc.quarle.visual_filter", FIELD(visual_filter), STORE_RANGE, 0, 4, false},
    {"cyc.quarle.frame_mode", FIELD(frame_mode), STORE_RANGE, 0, 4, true},
    {"cyc.quarle.frame_rgb", FIELD(frame_color), STORE_RANGE, 0, 0xFFFFFF, true},
    {"cyc.quarle.game_outlines", FIELD(game_outlines), STORE_RANGE, 0, 1, true},
    {"cyc.quarle.game_shadows", FIELD(game_shadows), STORE_RANGE, 0, 1, true},
    {"cyc.quarle.shadow_intensity", FIELD(shadow_intensity), STORE_RANGE, 0, 100, true},
    {"cyc.quarle.game_background_rgb", FIELD(game_background_color), STORE_RANGE, 0, 0xFFFFFF, true},
    {"cyc.quarle.show_fps", FIELD(show_fps), STORE_BOOL, 0, 1, true},
    {"cyc.quarle.target_fps", FIELD(target_fps), STORE_FPS, 30, 180, true},
    {"cyc.quarle.vsync", FIELD(vsync), STORE_BOOL, 0, 1, true},
    {"audio.enabled", FIELD(audio_enabled), STORE_BOOL, 0, 1, true},
    {"audio.volume", FIELD(volume), STORE_CLAMP, 0, 100, true},
    {"cyc.quarle.music_enabled", FIELD(music_enabled), STORE_BOOL, 0, 1, true},
    {"cyc.quarle.music_volume", FIELD(music_volume), STORE_CLAMP, 0, 100, true},
    {"cyc.zapper.mouse", FIELD(zapper_mouse), STORE_BOOL, 0, 1, true},
    {"cyc.zapper.crosshair", FIELD(zapper_crosshair), STORE_BOOL, 0, 1, true},
};
#undef FIELD

// A plain search in table order; `id` must not be null. Null as the result means the id needs one
// of the special cases in the callers.
const SettingField *field_of(const char *id) {
    for (const SettingField &f : FIELDS)
        if (strcmp(f.id, id) == 0) return &f;
    return nullptr;
}

// Frame colours and the other fields are 32 bits each, signed or not.
int32_t *field_pointer(const SettingField *f) {
    // The offset counts bytes from the start of the settings, hence the step through char *. The
    // settings must exist.
    return (int32_t *)((char *)settings() + f->offset);
}

// The player (0 or 1) of a controls id and whether it is the source.
bool controls_id(const char *id, int *player, bool *source) {
    const char *rest;
    if (starts_with(id, "cyc.controls.source.")) {
        rest = id + strlen("cyc.controls.source.");
        *source = true;
    } else if (starts_with(id, "cyc.controls.deadzone.")) {
        rest = id + strlen("cyc.controls.deadzone.");
        *source = false;
    } else {
        return false;
    }
    // Exactly one digit, 1 or 2, may follow the prefix: "cyc.controls.source.12" is refused. On
    // that refusal *source has already been written, so callers use the results only after true.
    if ((rest[0] != '1' && rest[0] != '2') || rest[1]) return false;
    *player = rest[0] - '1';
    return true;
}

// The feature of a "cyc.hle.N" id, or -1.
int hle_feature(const char *id) {
    if (!starts_with(id, "cyc.hle.")) return -1;
    const char *n = id + strlen("cyc.hle.");
    // Only one digit of 0 or 1 passes, so the result can index the feature arrays without a
    // further check.
    return (n[0] == '0' || n[0] == '1') && !n[1] ? n[0] - '0' : -1;
}

// The stored wish, -1 for the game's default, 0 off or 1 on. What is in force may differ, and
// hle_view() reports that.
int8_t *hle_byte(int feature) {
    return feature == 0 ? &settings()->fds_auto_swap : &settings()->fds_fast_load;
}

// The intensity field of the current visual filter, or null (filters 0, 4).
int32_t *filter_intensity(void) {
    switch (settings()->visual_filter) {
    case 1: return &settings()->grid_intensity;
    case 2: return &settings()->scanline_intensity;
    case 3: return &settings()->crt_intensity;
    default: return nullptr;
    }
}

// One feature of the high-level status.
struct HleView {
    bool on, refused;
    const char *refusal, *source;
};
// Picks one feature's half of the shared status and replaces null texts, so callers can compare
// and print them directly. Without any status the feature counts as refused, and its help reads
// "Unavailable: no status."
HleView hle_view(int feature) {
    const FdsHleStatus *s = disk->hle_status();
    if (!s) return {false, true, "no status", "default"};
    const bool swap = feature == FDS_HLE_AUTO_SWAP;
    const char *refusal = swap ? s->swap_refusal : s->fast_refusal;
    const char *source = swap ? s->swap_source : s->fast_source;
    return {(swap ? s->auto_swap : s->fast_load) != 0, (swap ? s->swap_refused : s->fast_refused) != 0,
            refusal ? refusal : "", source ? source : "default"};
}

// Turns the two common sources into words for the help line; others are shown as they come.
// `source` must not be null, which hle_view() sees to.
const char *source_text(const char *source) {
    if (strcmp(source, "game.toml") == 0) return "the game's default";
    if (strcmp(source, "settings") == 0) return "your setting";
    return source;
}

// Clamping takes any value, so a volume of 130 is stored as 100 and reported as done. The range
// and frame rate rules instead return false and leave the old value in place.
bool store_field(const SettingField *f, int value) {
    int32_t *target = field_pointer(f);
    switch (f->rule) {
    case STORE_BOOL: *target = value ? 1 : 0; break;
    case STORE_CLAMP: *target = value < f->low ? f->low : value > f->high ? f->high : value; break;
    case STORE_RANGE:
        if (value < f->low || value > f->high) return false;
        *target = value;
        break;
    case STORE_FPS:
        if (value != 30 && value != 60 && value != 120 && value != 180) return false;
        *target = value;
        break;
    }
    // Runs after the store, so the callback finds the new value in the settings. A refused value
    // returns earlier and does not trigger it.
    if (f->apply) apply_display();
    return true;
}

// "cyc.disk.eject": eject, cancel a pending swap, or insert the last side.
int eject_or_insert(void) {
    DiskSwapStatus status = {};
    disk->status((double)ticks_now(), &status);
    const long frame = (long)frame_now();
    // A side of 0 or more means a disk is in the drive. This case, the pending swap and the
    // insertion must follow the same conditions as the label chosen in
    // runtime_menu_refresh_status().
    if (status.side >= 0) return disk->eject(frame) ? 1 : 0;
    if (status.swapping) {
        // The eject command drops the pending target, and the drive stays
        // empty; there is no disk to take out, so its own answer is no.
        disk->eject(frame);
        return 1;
    }
    // Also keeps the remainder below from dividing by zero.
    if (status.count <= 0) return 0;
    // Fits the remembered side to the present count: 5 with 4 sides gives 1. A negative number
    // keeps its sign in the remainder, so it is raised to 0.
    int side = disk->last_side() % status.count;
    if (side < 0) side = 0;
    return disk->insert(frame, side) ? 1 : 0;
}

} // namespace

// Keeps the pointer, so the table must outlive its use; null brings back the console's own drive.
// Rows already built keep their side count until the next build.
void runtime_menu_use_disk(const RuntimeMenuDisk *replacement) {
    disk = replacement ? replacement : &system_disk;
}

// Decides who answers for a row. The title's "quarle.color." ids are not the host's, while
// "cyc.quarle." ids are. A null id gives false.
bool runtime_menu_host_id(const char *id) {
    return starts_with(id, "cyc.") || starts_with(id, "display.") || starts_with(id, "graphics.") ||
           starts_with(id, "audio.") || starts_with(id, "system.");
}

// Tries the controls, the settings table, the special ids and finally the title. False means there
// is no value to show, and for the host's own ids *out is then left alone.
bool runtime_menu_get_value(void *, const RuntimeMenuItem *item, int *out) {
    if (!item || !item->id || !out || !settings()) return false;
    const char *id = item->id;
    int player;
    bool source;
    if (controls_id(id, &player, &source)) {
        *out = source ? settings()->input.source[player] : settings()->input.deadzone[player];
        return true;
    }
    if (const SettingField *f = field_of(id)) {
        int value = *field_pointer(f);
        // The setting can hold 0 to 2 but the row offers two choices, so a stored 2 is reported as
        // 1 and shows as "Pantalla completa".
        if (strcmp(id, "display.fullscreen") == 0 && item->maximum == 1) value = value ? 1 : 0;
        *out = value;
        return true;
    }
    if (strcmp(id, "cyc.quarle.filter_intensity") == 0) {
        const int32_t *intensity = filter_intensity();
        if (!intensity) return false;
        *out = *intensity;
        return true;
    }
    if (strcmp(id, "display.view_mode") == 0) {
        *out = settings()->view_mode;
        return true;
    }
    if (strcmp(id, "cyc.disk.side") == 0) {
        DiskSwapStatus status = {};
        disk->status((double)ticks_now(), &status);
        *out = status.swapping ? status.target : status.side;
        return true;
    }
    const int feature = hle_feature(id);
    if (feature >= 0) {
        *out = *hle_byte(feature);
        return true;
    }
    // An id in the host's groups that nothing above knew stops here, so the title is never asked
    // about it.
    if (runtime_menu_host_id(id)) return false;
    const GameOptionOps *ops = title_ops();
    return ops && ops->get_int && ops->get_int(ops->user, item, out) != 0;
}

// Follows the same order as runtime_menu_get_value(), and a setting with special handling needs
// its case in both. True means the value was taken, though perhaps clamped.
bool runtime_menu_set_value(void *, const RuntimeMenuItem *item, int value) {
    if (!item || !item->id || !settings()) return false;
    const char *id = item->id;
    int player;
    bool source;
    if (controls_id(id, &player, &source)) {
        // Controls are not in the settings table, so the row's own limits decide: 0 to 2 for the
        // device and 0 to 100 for the dead zone.
        if (value < item->minimum || value > item->maximum) return false;
        (source ? settings()->input.source : settings()->input.deadzone)[player] = value;
        apply_display();
        return true;
    }
    if (const SettingField *f = field_of(id)) return store_field(f, value);
    if (strcmp(id, "cyc.quarle.filter_intensity") == 0) {
        int32_t *intensity = filter_intensity();
        if (!intensity || value < 0 || value > 100) return false;
        *intensity = value;
        return true;
    }
    if (strcmp(id, "display.view_mode") == 0) {
        const GameExtension *g = model.host.extension;
        // Without the title's setter nothing is stored, so the saved mode cannot differ from one
        // the title was told about.
        if (!g || !g->view) return false;
        g->view(g->user, value);
        settings()->view_mode = value;
        apply_display();
        return true;
    }
    if (strcmp(id, "cyc.disk.side") == 0) {
        const long frame = (long)frame_now();
        // The row's -1, "Empty", ejects; 0 and up ask for that side. The display settings are
        // applied only when the drive accepted the request.
        const bool done = value >= 0
                              ? disk->select_side((double)ticks_now(), frame, value) != DISK_ACTION_NONE
                              : disk->eject(frame);
        if (done) apply_display();
        return done;
    }
    const int feature = hle_feature(id);
    if (feature >= 0) {
        if (value < -1 || value > 1) return false;
        *hle_byte(feature) = (int8_t)value;
        // The byte keeps the -1 for the next start, while the running feature is told of the
        // game's default with 0x80. The values 0 and 1 pass unchanged.
        disk->hle_toggle(feature, value < 0 ? 0x80 : value);
        apply_display();
        return true;
    }
    if (runtime_menu_host_id(id)) return false;
    const GameOptionOps *ops = title_ops();
    return ops && ops->set_int && ops->set_int(ops->user, item, (unsigned)value) != 0;
}

// Greys out rows that would have no effect in the present settings. It reads them on each call, so
// a row follows the setting it depends on without a rebuild.
bool runtime_menu_item_enabled(void *, const RuntimeMenuItem *item) {
    if (!item || !item->id || !settings()) return false;
    const char *id = item->id;
    const int feature = hle_feature(id);
    if (feature >= 0) {
        const HleView view = hle_view(feature);
        // With one of these sources the value in force was decided elsewhere, and the row offers
        // no choice over it.
        if (!strcmp(view.source, "env") || !strcmp(view.source, "cli") || !strcmp(view.source, "toggle"))
            return false;
        // A refused feature stays open to editing while its byte is 1, so that the player can
        // still take back an "On". With 0 or -1 stored it is disabled.
        return !view.refused || *hle_byte(feature) > 0;
    }
    const HostSettings *s = settings();
    if (strcmp(id, "display.window_scale") == 0) return s->fullscreen == 0;
    if (strcmp(id, "cyc.quarle.vsync") == 0) return s->target_fps == 60;
    if (strcmp(id, "cyc.quarle.shadow_intensity") == 0) return s->game_shadows != 0;
    if (strcmp(id, "cyc.quarle.game_background_rgb") == 0)
        return s->game_outlines != 0 || s->game_shadows != 0;
    if (strcmp(id, "cyc.quarle.filter_intensity") == 0)
        return s->visual_filter >= 1 && s->visual_filter <= 3;
    if (runtime_menu_host_id(id)) return true;
    const GameOptionOps *ops = title_ops();
    // A title that has no say in the matter leaves its rows enabled.
    return !ops || !ops->enabled || ops->enabled(ops->user, item) != 0;
}

void runtime_menu_settings_changed(void *) {
    if (model.host.settings_changed) model.host.settings_changed();
}

// Opening and closing both forget a first press of "Cerrar juego", so a later visit to the menu
// starts the count anew. Opening also brings the disk texts up to date.
void runtime_menu_open_changed(void *, bool open) {
    model.quit_press = 0;
    if (open) runtime_menu_refresh_status();
}

// Supplies a label that replaces the fixed one: with filter 2 the slider reads "INTENSIDAD
// LÍNEAS". False means nothing was written for a host row.
bool runtime_menu_label(void *, const RuntimeMenuItem *item, char *buffer, size_t size) {
    if (!item || !item->id || !buffer || size == 0 || !settings()) return false;
    if (strcmp(item->id, "cyc.quarle.filter_intensity") == 0) {
        static const char *const labels[4] = {nullptr, "INTENSIDAD DE GRID", "INTENSIDAD LÍNEAS",
                                              "INTENSIDAD CRT"};
        const int filter = settings()->visual_filter;
        // Must come before the lookup, as entry 0 is null and filter 4 would lie past the end of
        // the list.
        if (filter < 1 || filter > 3) return false;
        snprintf(buffer, size, "%s", labels[filter]);
        return true;
    }
    if (runtime_menu_host_id(item->id)) return false;
    const GameOptionOps *ops = title_ops();
    return ops && ops->get_text && ops->get_text(ops->user, item, buffer, size) != 0;
}

namespace {

// This and the next three pass a request on to the title, and give false for host rows, for a
// missing table and for an empty slot. The order of the tests keeps a null from being followed.
bool title_set_text(void *, const RuntimeMenuItem *item, const char *text) {
    const GameOptionOps *ops = title_ops();
    return item && !runtime_menu_host_id(item->id) && ops && ops->set_text &&
           ops->set_text(ops->user, item, text) != 0;
}
bool title_sprite(void *, const RuntimeMenuItem *item, HeroSprite *out) {
    const GameOptionOps *ops = title_ops();
    return item && !runtime_menu_host_id(item->id) && ops && ops->get_sprite &&
           ops->get_sprite(ops->user, item, out) != 0;
}
bool title_get_colours(void *, const RuntimeMenuItem *item, uint32_t out[3]) {
    const GameOptionOps *ops = title_ops();
    return item && !runtime_menu_host_id(item->id) && ops && ops->get_colors &&
           ops->get_colors(ops->user, item, out) != 0;
}
bool title_set_colours(void *, const RuntimeMenuItem *item, const uint32_t colours[3]) {
    const GameOptionOps *ops = title_ops();
    return item && !runtime_menu_host_id(item->id) && ops && ops->set_colors &&
           ops->set_colors(ops->user, item, colours) != 0;
}

// "Cerrar juego": the second press within three seconds quits.
int quit_press(void) {
    const uint64_t now = ticks_now();
    // The limit itself is too late: after a press at 5000, one at 7999 quits, while one at 8000
    // counts as a new first press.
    if (model.quit_press != 0 && now - model.quit_press < RUNTIME_MENU_QUIT_WINDOW_MS) {
        model.quit_press = 0;
        if (!model.host.quit) return 0;
        model.host.quit();
        return 1;
    }
    // 0 stands for "no press yet", so a press at tick 0 is recorded as 1.
    model.quit_press = now ? now : 1;
    runtime_menu_message(model.menu, "Pulsa de nuevo para cerrar el juego");
    return 0;
}

} // namespace

// Runs an action row and returns 1 when something was done, otherwise 0. Host ids are matched one
// by one; the title's answer is returned as it is.
int runtime_menu_activate(void *, const RuntimeMenuItem *item) {
    if (!item || !item->id) return 0;
    const uint32_t frame = frame_now();
    const char *id = item->id;
    if (strcmp(id, "system.resume") == 0) {
        runtime_menu_close(model.menu);
        return 1;
    }
    if (strcmp(id, "cyc.quarle.back") == 0) {
        // A step back is no change: no "Done" toast.
        runtime_menu_navigate(model.menu, RUNTIME_NAV_BACK, true, false);
        return 0;
    }
    if (strcmp(id, "cyc.disk.eject") == 0) return eject_or_insert();
    if (strcmp(id, "cyc.disk.next") == 0) {
        DiskSwapStatus status = {};
        // Taken before the first action() call, because it tells whether that press will be spent
        // on showing the status. If so, a second call does the swap, and one press of the row is
        // enough.
        const bool shown = disk->status((double)ticks_now(), &status);
        int result = disk->action((double)ticks_now(), (long)frame);
        // The first press of the one-button action only shows the status.
        if (!shown) result = disk->action((double)ticks_now(), (long)frame);
        return result != DISK_ACTION_NONE ? 1 : 0;
    }
    if (strcmp(id, "system.save_state") == 0) {
        if (!model.host.save_state) return 0;
        const bool saved = model.host.save_state();
        runtime_menu_message(model.menu, saved ? "State saved" : "The state was not saved");
        return saved ? 1 : 0;
    }
    if (strcmp(id, "system.load_state") == 0) {
        if (!model.host.load_state) return 0;
        const bool loaded = model.host.load_state();
        runtime_menu_message(model.menu, loaded ? "State loaded" : "No state to load for this game");
        // Only a successful load closes the menu and returns to the game; after a failure it stays
        // open with the message.
        if (loaded) runtime_menu_close(model.menu);
        return loaded ? 1 : 0;
    }
    if (strcmp(id, "cyc.return_to_launcher") == 0) {
        if (!model.host.quit) return 0;
        // Set before quit() runs, so the flag is in place for whatever that callback sets off.
        // Without a quit callback the flag is not touched.
        game_window()->game_over = true;
        model.host.quit();
        return 1;
    }
    if (strcmp(id, "cyc.quit") == 0) return quit_press();
    if (runtime_menu_host_id(id)) return 0;
    const GameOptionOps *ops = title_ops();
    const int result = ops && ops->action ? ops->action(ops->user, item) : 0;
    // The title's colour presets get their feedback here: a result of 0 is reported as an empty
    // slot, and success announces changed settings so that they can be saved.
    if (starts_with(id, "quarle.color.")) {
        if (result)
            runtime_menu_settings_changed(nullptr);
        else
            runtime_menu_message(model.menu, "Preset vacio: guarda colores en esta ranura primero.");
    }
    return result;
}

// Rewrites the buffers the disk rows point to, so the rows themselves need no change. It has
// nothing to do for a cartridge game.
void runtime_menu_refresh_status(void) {
    if (!model.host.disk_program) return;
    DiskSwapStatus status = {};
    disk->status((double)ticks_now(), &status);
    // Null and empty save texts are treated alike, which drops the " Save: " part from the motor
    // line.
    const char *save = status.save_text && status.save_text[0] ? status.save_text : nullptr;
    // The order matters: during a wait or a swap the side may already be negative, and "The drive
    // is empty." would hide the reason.
    if (status.waiting)
        snprintf(model.drive_help, sizeof model.drive_help, "Waiting for the disk write to finish.");
    else if (status.swapping)
        snprintf(model.drive_help, sizeof model.drive_help,
                 "Swapping: the drive is empty for a moment.");
    else if (status.side < 0)
        snprintf(model.drive_help, sizeof model.drive_help, "The drive is empty.");
    else
        snprintf(model.drive_help, sizeof model.drive_help, "Motor %s.%s%s",
                 status.motor ? "on" : "off", save ? " Save: " : "", save ? save : "");
    if (status.side >= 0 || status.swapping) {
        snprintf(model.eject_label, sizeof model.eject_label, "Eject the disk");
    } else {
        // At least 1, so that the remainder is defined with no sides at all; the label then names
        // side 0.
        const int sides = status.count > 0 ? status.count : 1;
        int side = disk->last_side() % sides;
        if (side < 0) side = 0;
        char label[SIDE_LABEL_CHARS];
        disk->side_label(label, sizeof label, side);
        snprintf(model.eject_label, sizeof model.eject_label, "Insert %s", label);
    }
    for (int f = 0; f < model.disk_features; f++) {
        const HleView view = hle_view(f);
        if (view.refused)
            snprintf(model.feature_help[f], sizeof model.feature_help[f], "Unavailable: %s.",
                     view.refusal);
        else
            snprintf(model.feature_help[f], sizeof model.feature_help[f], "%s Now %s (%s).",
                     HLE_FEATURES[f].sentence, view.on ? "on" : "off", source_text(view.source));
    }
}

// `host` must not be null. Returns false when the menu object could not be made;
// runtime_menu_get() then gives null.
bool runtime_menu_build(const RuntimeMenuHost *host) {
    // The old menu goes before its row table and texts are overwritten.
    runtime_menu_model_destroy();
    model.host = *host;
    model.count = 0;
    model.disk_features = 0;
    model.disk_sides = 0;
    model.quit_press = 0;
    model.drive_help[0] = 0;
    model.eject_label[0] = 0;
    // The rows gathered from here to the host's own are raw material: layout_pause() takes them as
    // one list and deals them out to the pages in this order.
    if (host->disk_program) add_disk_rows();
    add_title_rows();
    // Mod rows come from a mod provider; this build has none.
    add_host_rows();
    layout_pause();
    // The full limit opens the places append() held back from the rows before, so the ways out of
    // the game are there even when a title brings too many rows.
    append(action("cyc.return_to_launcher", PAUSE, "Volver al menú principal",
                  "Termina la partida y regresa al menu principal."),
           RUNTIME_MENU_ITEMS);
    append(action("cyc.quit", PAUSE, "Cerrar juego", "Cierra el juego."), RUNTIME_MENU_ITEMS);
    // Has to follow add_disk_rows(), which sets the number of features, and comes before the menu
    // object first sees the rows.
    runtime_menu_refresh_status();

    RuntimeMenuDescriptor d = {};
    d.title = "ZORBO DUON. 1979 - PAUSA";
    d.system_label = host->disk_program ? "FAMICOM DISK SYSTEM" : "NES";
    // Matched to the callback slots by position, so the order must stay that of the declaration.
    d.callbacks = {runtime_menu_get_value,    runtime_menu_set_value,        runtime_menu_activate,
                   runtime_menu_item_enabled, runtime_menu_settings_changed, runtime_menu_open_changed,
                   runtime_menu_label,        title_set_text,                title_sprite,
                   title_get_colours,         title_set_colours};
    d.platform = "nes";
    d.confirm_hint = "Enter / A";
    d.back_hint = "Backspace / B";
    d.style_flags = MENU_STYLE_GAME;
    d.navigation_flags = MENU_NAV_SKIP_DISABLED;
    d.capabilities = 0;
    d.host_items = model.items;
    d.host_item_count = model.count;
    model.menu = runtime_menu_from_descriptor(&d);
    if (!model.menu) {
        fprintf(stderr, "cyc ui: the runtime menu could not be created\n");
        return false;
    }
    return true;
}

void runtime_menu_model_destroy(void) {
    RuntimeMenu *menu = model.menu;
    model.menu = nullptr;
    // The closed callback may run; it finds no menu to act on.
    runtime_menu_destroy_object(menu);
}

// Gives the model's own table, not a copy; the next build rewrites it. `count` may be null.
const RuntimeMenuItem *runtime_menu_items(size_t *count) {
    if (count) *count = model.count;
    return model.items;
}

RuntimeMenu *runtime_menu_get(void) {
    return model.menu;
}
