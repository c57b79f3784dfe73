/*
 * Holds the table of title functions that the host calls through, with a do-nothing function
 * behind each slot. Registration rebuilds the table from those defaults and then overlays the
 * slots the title filled, so callers can use a slot without testing it for null.
 */
#include "host/title_services.h"

#include <string.h>

namespace {

int no_launcher(HostSettings *, const char *, const GameExtension *, const char **, bool,
                const char **, const void *) {
    return 0;
}

void idle_watch_init(TitleStartWatcher *watcher, int selection) {
    memset(watcher, 0, sizeof *watcher);
    watcher->state = TITLE_WATCH_IDLE;
    watcher->wanted = selection;
}

int idle_watch_step(TitleStartWatcher *watcher, TitleRamReader, uint8_t[2]) {
    return watcher->state;
}

bool no_game_over(TitleStartWatcher *, TitleRamReader) {
    return false;
}

void switch_off(bool) {}
void shadows_off(bool, uint32_t) {}
void background_off(uint32_t) {}

void zero_stats(CompositorStats *out) {
    memset(out, 0, sizeof *out);
}

int nothing_prepared(SDL_Window *, LaunchPaths *out, int) {
    memset(out, 0, sizeof *out);
    return TITLE_START_NOTHING;
}

void no_preview(const char *) {}

// Initialised by position, so the entries must follow the field order of TitleServices; switch_off
// stands in twice, for outlines and for interpolation.
const TitleServices host_alone = {
    no_launcher,  idle_watch_init, idle_watch_step, no_game_over,     switch_off, shadows_off,
    background_off, switch_off,   zero_stats,      nothing_prepared, no_preview,
};

TitleServices services = host_alone;

} // namespace

void title_services_register(const TitleServices *given) {
    // Starting from the defaults drops slots taken by an earlier registration, so a null table
    // restores the host's own behaviour.
    services = host_alone;
    if (!given) return;
#define TAKE(slot) \
    if (given->slot) services.slot = given->slot
    TAKE(launcher_handoff);
    TAKE(watch_init);
    TAKE(watch_step);
    TAKE(watch_game_over);
    TAKE(compose_set_outlines);
    TAKE(compose_set_shadows);
    TAKE(compose_set_background);
    TAKE(compose_set_interpolation);
    TAKE(compose_get_stats);
    TAKE(prepare_launch);
    TAKE(preview_set_rom);
#undef TAKE
}

const TitleServices *title_services(void) {
    return &services;
}
