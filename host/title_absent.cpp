// The title layer's services that are not built yet: the compositor is off
// with zero counters and the watcher idles. The title layer's own
// definitions replace this file.
#include <string.h>

#include "host/title_services.h"

void title_watch_init(TitleStartWatcher *watcher, int wanted) {
    memset(watcher, 0, sizeof *watcher);
    watcher->state = TITLE_WATCH_IDLE;
    watcher->wanted = wanted;
}

int title_watch_step(TitleStartWatcher *watcher, TitleRamReader, uint8_t *, uint8_t *) {
    return watcher->state;
}

bool title_watch_game_over(TitleStartWatcher *, TitleRamReader) {
    return false;
}

void compose_set_outlines(bool) {}
void compose_set_shadows(bool, int) {}
void compose_set_background(uint32_t) {}
void compose_set_interpolation(bool) {}

void compose_get_stats(CompositorStats *out) {
    memset(out, 0, sizeof *out);
}
