// Drives the game's own title screen to the mode and player count chosen in
// the title's launcher menu: Select until the game's cursor shows the
// choice, then Start; afterwards it tells when a game has ended, so that a
// shared-window run can hand back to the launcher. The game window owns the
// record and calls these with a RAM reader.
#pragma once

#include <stdint.h>

enum TitleWatchState {
    TITLE_WATCH_IDLE = 0,
    TITLE_WATCH_SELECTING = 1,
    TITLE_WATCH_STARTED = 2,
    TITLE_WATCH_TIMED_OUT = 3,
};

enum { TITLE_WATCH_FRAME_LIMIT = 300 };

struct TitleStartWatcher {
    int32_t state;  // TitleWatchState
    int32_t frames; // 0..300
    int32_t wanted; // (players - 1) x 2 + mode, 0..3
    uint8_t start_pressed;
    uint8_t game_over_latch;
};

// One byte of CPU RAM, read without side effects.
typedef uint8_t (*TitleRamReader)(uint16_t address);

// Selecting for a choice 0..3 (compared unsigned), else idle.
void title_watch_init(TitleStartWatcher *watcher, int selection);
// Only while selecting: replaces both pad bytes (the player's input is held
// back) and returns the state.
int title_watch_step(TitleStartWatcher *watcher, TitleRamReader peek, uint8_t pads[2]);
// Once started (or given up): true once, on the frame a round begins after a
// game-over screen.
bool title_watch_game_over(TitleStartWatcher *watcher, TitleRamReader peek);
