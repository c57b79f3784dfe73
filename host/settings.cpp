/*
 * Owns the process's single settings record and the hook table through which the title's own
 * [Game] keys reach the game extension, which is looked up again on every use.
 */
#include "host/settings.h"

#include <string.h>

#include "host/game_extension.h"

namespace {

HostSettings process_settings;
SettingsHooks title_hooks;

void title_game_key(void *, const char *key, const char *value) {
    const GameExtension *ext = game_ext_get();
    if (ext->config_key) ext->config_key(ext->user, key, value);
}

void title_write(void *, FILE *file) {
    const GameExtension *ext = game_ext_get();
    if (ext->config_write) ext->config_write(ext->user, file);
}

} // namespace

void settings_defaults(HostSettings *s) {
    memset(s, 0, sizeof *s);
    s->window_scale = 3;
    s->integer_scale = 1;
    s->frame_color = 0xFFB02B;
    s->grid_intensity = 35;
    s->scanline_intensity = 35;
    s->crt_intensity = 35;
    s->shadow_intensity = 60;
    s->game_background_color = 0x191919;
    s->target_fps = 60;
    s->audio_enabled = 1;
    s->volume = 100;
    s->music_volume = 35;
    s->zapper_mouse = 1;
    s->zapper_crosshair = 1;
    s->hd_pack_enabled = 1;
    // -1 leaves the choice to the game; the zero from the memset would mean off.
    s->fds_auto_swap = -1;
    s->fds_fast_load = -1;
    default_bindings(&s->input);
}

HostSettings *host_settings(void) {
    return &process_settings;
}

uint16_t settings_fds_options(const HostSettings *s) {
    // Going through uint8_t stops sign extension: auto swap 1 with fast load -1 gives 0xFF01, not
    // 0xFFFF.
    return (uint16_t)((uint8_t)s->fds_auto_swap | (uint16_t)((uint8_t)s->fds_fast_load << 8));
}

const SettingsHooks *settings_title_hooks(void) {
    const GameExtension *ext = game_ext_get();
    // Callers share this one static record, so each call rewrites what earlier callers hold.
    title_hooks.user = nullptr;
    title_hooks.game_key = ext->config_key ? title_game_key : nullptr;
    title_hooks.write = ext->config_write ? title_write : nullptr;
    return &title_hooks;
}
