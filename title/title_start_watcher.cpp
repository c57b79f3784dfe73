// The title start watcher (title/title_layer.h): drives the game's own
// title screen to the choice made in the title's launcher menu, and tells
// when a game has ended so that a shared-window run can hand back to the
// launcher.
#include <string.h>

#include "title/title_layer.h"

namespace {

enum { TITLE_WATCH_FRAME_LIMIT = 300 };

enum : uint16_t {
    RAM_RUNNING = 0x0030,   // non-zero while the title or a round runs
    RAM_MODE = 0x0040,      // 11 with $004A and $004E non-zero: the game-over pattern
    RAM_OVER_A = 0x004A,
    RAM_OVER_B = 0x004E,
    RAM_ON_TITLE = 0x0050,  // 1 on the title screen
    RAM_CURSOR = 0x0029,    // the title's choice, 0..3
    RAM_CURSOR_BUSY = 0x0028, // 0 when the title takes a Select press
};

enum : uint8_t { PRESS_SELECT = 0x20, PRESS_START = 0x10, MODE_GAME_OVER = 11 };

} // namespace

void title_watch_init(TitleStartWatcher *watcher, int selection) {
    if (!watcher) return;
    memset(watcher, 0, sizeof *watcher);
    watcher->state = (unsigned)selection <= 3 ? TITLE_WATCH_SELECTING : TITLE_WATCH_IDLE;
    watcher->wanted = selection;
}

int title_watch_step(TitleStartWatcher *watcher, TitleRamReader peek, uint8_t pads[2]) {
    if (!watcher) return TITLE_WATCH_IDLE;
    if (watcher->state != TITLE_WATCH_SELECTING || !peek || !pads) return watcher->state;
    pads[0] = pads[1] = 0;
    if (watcher->start_pressed && peek(RAM_RUNNING) == 0) return watcher->state = TITLE_WATCH_STARTED;
    if (watcher->frames >= TITLE_WATCH_FRAME_LIMIT) return watcher->state = TITLE_WATCH_TIMED_OUT;
    watcher->frames += 1;
    if (peek(RAM_RUNNING) == 0 || peek(RAM_ON_TITLE) != 1) return watcher->state;
    if (peek(RAM_CURSOR) == (uint8_t)watcher->wanted) {
        pads[0] = PRESS_START;
        watcher->start_pressed = 1;
    } else if (peek(RAM_CURSOR_BUSY) == 0) {
        pads[0] = PRESS_SELECT;
    }
    return watcher->state;
}

bool title_watch_game_over(TitleStartWatcher *watcher, TitleRamReader peek) {
    if (!watcher || !peek) return false;
    if (watcher->state != TITLE_WATCH_STARTED && watcher->state != TITLE_WATCH_TIMED_OUT)
        return false;
    const bool pattern = peek(RAM_MODE) == MODE_GAME_OVER && peek(RAM_OVER_A) != 0 &&
                         peek(RAM_OVER_B) != 0;
    if (peek(RAM_RUNNING) == 0) {
        watcher->game_over_latch = pattern;
        return false;
    }
    const bool result = watcher->game_over_latch && pattern;
    watcher->game_over_latch = 0;
    return result;
}
