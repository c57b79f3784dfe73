/*
 * Copies settings field by field between the host's structure and the launcher's block, one
 * function for each direction. The way out mostly copies values as they are, while the way back
 * normalises them: switches become 0 or 1, some numbers are clamped, and others are taken only
 * when in range, leaving the host's old value otherwise. Button bindings go through
 * handoff_row_button in both directions, and shortcuts through the caller's map, so both functions
 * must be given the same map for a round trip to hold. No state is kept between calls.
 */
#include "title/handoff_settings.h"

#include <stdio.h>

#include "host/input_bindings.h"
#include "host/settings.h"
#include "launcher/launcher_config.h"
#include "title/fps_limits.h"

// Host button index (A, B, Select, Start, Up, Down, Left, Right) of each row.
const int handoff_row_button[8] = {4, 5, 6, 7, 0, 1, 3, 2};

namespace {

// The largest 0xRRGGBB value; anything above it has bits outside the three colour bytes.
constexpr uint32_t COLOUR_MAX = 0xFFFFFF;

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// Any nonzero value counts as on, so -1 also becomes 1.
int flag(int value) {
    return value != 0 ? 1 : 0;
}

// A launcher value the host takes only when it lies in its range.
template <typename T> void take_in_range(int32_t value, int32_t low, int32_t high, T *field) {
    // Outside the range the field keeps what it held, so the caller must pass settings that are
    // already filled in.
    if (value >= low && value <= high) *field = (T)value;
}

// The sign is tested before the cast, since a negative number would otherwise be compared as a
// huge unsigned one. A refused colour leaves the field alone.
void take_colour(int32_t value, uint32_t *field) {
    if (value >= 0 && (uint32_t)value <= COLOUR_MAX) *field = (uint32_t)value;
}

// The precision M - 1 stops the read inside the source array even when it holds no terminator, and
// N limits the write. A longer text is cut to N - 1 characters and still ends in a zero.
template <size_t N, size_t M> void copy_text(char (&out)[N], const char (&in)[M]) {
    snprintf(out, N, "%.*s", (int)(M - 1), in);
}

// Tests the slot limit before reading the map, and accepts only entries that index the host's
// shortcut array. A null map makes every slot invalid.
bool valid_slot(const int *map, int i) {
    return i < ZEL_SHORTCUT_SLOTS && map && map[i] >= 0 && map[i] < SHORTCUTS;
}

} // namespace

// Fields the launcher block has beyond those set here, and shortcut slots the map does not cover,
// are left untouched; launcher_handoff clears the block first for that reason.
void settings_to_launcher_config(const HostSettings *s, LauncherConfig *c, const int *map,
                                 int count) {
    c->window_scale = s->window_scale;
    c->fullscreen = s->fullscreen;
    c->integer_scale = s->integer_scale;
    c->linear_filter = s->linear_filter;
    c->show_fps = s->show_fps;
    // The launcher's mode is 1 for on and 2 for off, not a plain flag; the way back reads 1 and 3
    // as on.
    c->vsync_mode = s->vsync ? 1 : 2;
    c->audio_enabled = s->audio_enabled;
    c->volume = s->volume;
    c->music_enabled = s->music_enabled;
    c->music_volume = s->music_volume;
    c->skip_launcher = s->skip_launcher;
    c->language = s->language;
    c->display_aspect = s->display_aspect;
    c->frame_mode = s->frame_mode;
    c->frame_color = (int32_t)s->frame_color;
    c->visual_filter = s->visual_filter;
    c->grid_intensity = s->grid_intensity;
    c->scanline_intensity = s->scanline_intensity;
    c->crt_intensity = s->crt_intensity;
    c->outlines = s->game_outlines;
    c->shadows = s->game_shadows;
    c->shadow_intensity = s->shadow_intensity;
    c->game_background_color = (int32_t)s->game_background_color;
    c->target_fps = s->target_fps;
    copy_text(c->player_name, s->player_name);
    c->hd_pack_enabled = s->hd_pack_enabled;
    copy_text(c->hd_pack_dir, s->hd_pack_dir);
    // The launcher gets 1 or -1, never 0. On the way back 0 counts as on, so a zeroed block means
    // the mouse and crosshair are enabled.
    c->zapper_mouse = s->zapper_mouse ? 1 : -1;
    c->zapper_crosshair = s->zapper_crosshair ? 1 : -1;
    copy_text(c->bios_path, s->fds_bios);
    for (int p = 0; p < INPUT_PLAYERS; p++) {
        c->input_source[p] = s->input.source[p];
        copy_text(c->device_id[p], s->input.device[p]);
        c->deadzone[p] = s->input.deadzone[p];
        for (int row = 0; row < NES_BUTTONS; row++) {
            // Row 0 (Up) reads host button 4 and row 6 (Start) reads button 3. The way back uses
            // the same index, so no binding changes places.
            const BindingPair &pair = s->input.buttons[p][handoff_row_button[row]];
            c->key_bindings[p][row] = pair.key;
            c->pad_bindings[p][row] = pair.pad;
        }
    }
    for (int i = 0; i < count; i++) {
        if (!valid_slot(map, i)) continue;
        c->shortcut_keys[i] = s->input.shortcuts[map[i]].key;
        c->shortcut_pads[i] = s->input.shortcuts[map[i]].pad;
    }
}

// Writes into existing settings: fields it does not name, and values refused by the range checks,
// stay as they were.
void launcher_config_to_settings(const LauncherConfig *c, HostSettings *s, const int *map,
                                 int count) {
    s->window_scale = c->window_scale <= 0 ? 1 : clamp(c->window_scale, 1, 8);
    s->fullscreen = clamp(c->fullscreen, 0, 2);
    s->integer_scale = flag(c->integer_scale);
    s->linear_filter = flag(c->linear_filter);
    s->show_fps = flag(c->show_fps);
    s->vsync = c->vsync_mode == 1 || c->vsync_mode == 3 ? 1 : 0;
    s->audio_enabled = flag(c->audio_enabled);
    s->volume = clamp(c->volume, 0, 100);
    s->music_enabled = flag(c->music_enabled);
    s->music_volume = clamp(c->music_volume, 0, 100);
    s->skip_launcher = flag(c->skip_launcher);
    s->language = c->language;
    // From here to the background colour a bad value is dropped rather than clamped: an aspect of
    // 7 keeps the current aspect instead of becoming 3.
    take_in_range(c->display_aspect, 0, 3, &s->display_aspect);
    take_in_range(c->frame_mode, 0, 4, &s->frame_mode);
    take_colour(c->frame_color, &s->frame_color);
    take_in_range(c->visual_filter, 0, 4, &s->visual_filter);
    take_in_range(c->grid_intensity, 0, 100, &s->grid_intensity);
    take_in_range(c->scanline_intensity, 0, 100, &s->scanline_intensity);
    take_in_range(c->crt_intensity, 0, 100, &s->crt_intensity);
    take_in_range(c->shadow_intensity, 0, 100, &s->shadow_intensity);
    take_colour(c->game_background_color, &s->game_background_color);
    s->game_outlines = flag(c->outlines);
    s->game_shadows = flag(c->shadows);
    s->target_fps = fps_limit(c->target_fps);
    copy_text(s->player_name, c->player_name);
    s->hd_pack_enabled = flag(c->hd_pack_enabled);
    copy_text(s->hd_pack_dir, c->hd_pack_dir);
    s->zapper_mouse = c->zapper_mouse >= 0 ? 1 : 0;
    s->zapper_crosshair = c->zapper_crosshair >= 0 ? 1 : 0;
    copy_text(s->fds_bios, c->bios_path);
    for (int p = 0; p < INPUT_PLAYERS; p++) {
        s->input.source[p] = clamp(c->input_source[p], 0, 2);
        copy_text(s->input.device[p], c->device_id[p]);
        s->input.deadzone[p] = clamp(c->deadzone[p], 0, 100);
        for (int row = 0; row < NES_BUTTONS; row++) {
            BindingPair &pair = s->input.buttons[p][handoff_row_button[row]];
            pair.key = c->key_bindings[p][row];
            pair.pad = c->pad_bindings[p][row];
        }
    }
    // Host shortcuts that no launcher slot maps to keep their bindings. If two slots named the
    // same shortcut, the later slot would win.
    for (int i = 0; i < count; i++) {
        if (!valid_slot(map, i)) continue;
        s->input.shortcuts[map[i]].key = c->shortcut_keys[i];
        s->input.shortcuts[map[i]].pad = c->shortcut_pads[i];
    }
}
