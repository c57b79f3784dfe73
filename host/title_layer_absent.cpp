// The title layer's start watcher and compositor for tests of the host
// alone (linked with the empty hook table): the watcher idles, the
// compositor is off with zero counters.
#include <string.h>

#include "host/title_services.h"

void title_watch_init(TitleStartWatcher *watcher, int selection) {
    memset(watcher, 0, sizeof *watcher);
    watcher->state = TITLE_WATCH_IDLE;
    watcher->wanted = selection;
}

int title_watch_step(TitleStartWatcher *watcher, TitleRamReader, uint8_t[2]) {
    return watcher->state;
}

bool title_watch_game_over(TitleStartWatcher *, TitleRamReader) {
    return false;
}

void compose_set_outlines(bool) {}
void compose_set_shadows(bool, uint32_t) {}
void compose_set_background(uint32_t) {}
void compose_set_interpolation(bool) {}

void compose_get_stats(CompositorStats *out) {
    memset(out, 0, sizeof *out);
}
