// When the background track sounds: only in a round being played, from the
// moment the round's start condition holds, and from the start again on
// every new stage or restart of the round.
#include <stdio.h>

#include "host/game_extension.h"
#include "title/music.h"

namespace {

// Each watch samples eleven RAM bytes, runs one step of a small state machine on them and acts on
// the result. The restart bit rewinds the track, and the stored active flag is what the mixer
// reads through music_phase().
MusicPhase phase_state;

const uint16_t sample_addresses[MUSIC_PHASE_SAMPLE_BYTES] = {
    0x0030, 0x0040, 0x0041, 0x0051, 0x06A2, 0x00FD, 0x06F2, 0x0300, 0x0316, 0x0320, 0x0336,
};

} // namespace

void music_phase_sample(uint8_t s[MUSIC_PHASE_SAMPLE_BYTES]) {
    for (int i = 0; i < MUSIC_PHASE_SAMPLE_BYTES; i++) s[i] = host_peek_byte(sample_addresses[i]);
}

int music_phase_update(MusicPhase *state, const uint8_t s[MUSIC_PHASE_SAMPLE_BYTES],
                       bool allow_start) {
    int restart = 0;
    if (s[0] != 0 || s[2] == 0) {
        // Clearing the state also zeroes the phase, so the restart bit is given once and not on
        // each idle call.
        restart = state->phase != 0 ? MUSIC_RESTART : 0;
        *state = MusicPhase{};
        return restart;
    }
    if (s[2] != state->phase) {
        state->phase = s[2];
        restart = MUSIC_RESTART;
        state->active = state->latched = 0;
    }
    if (s[5] & 0x03) {
        restart = MUSIC_RESTART;
        state->active = state->latched = 0;
    }
    if (s[1] == 11 || (s[5] & 0x40)) {
        state->active = state->latched = 0;
        return restart;
    }
    if (s[3] != 0 || (s[1] != 4 && s[1] != 5 && s[1] != 10)) state->latched = 0;
    // Once latched, the four start bytes no longer matter, and $06F2 equal to 4 or bit 0x10 of
    // $00FD does not stop the track.
    const bool condition =
        state->latched ? (s[4] == 0 || s[6] == 4) && (s[5] & ~0x10) == 0
                       : ((s[7] != 0 && s[8] == 0) || (s[9] != 0 && s[10] == 0)) && s[4] == 0 &&
                             s[5] == 0;
    if (s[1] == 4 && s[3] == 0 && condition) {
        if (allow_start) {
            state->active = state->latched = 1;
            return MUSIC_ACTIVE | restart;
        }
        // Without allow_start a sounding track goes on, but a silent one stays silent.
        return (state->active ? MUSIC_ACTIVE : 0) | restart;
    }
    // The latch may survive here: when $0040 goes 4, 5, 4 the track can resume under the looser
    // test, without a rewind.
    state->active = 0;
    return restart;
}

void music_phase_reset(void) {
    phase_state = MusicPhase{};
}

void music_phase_watch(bool allow_start) {
    uint8_t s[MUSIC_PHASE_SAMPLE_BYTES];
    music_phase_sample(s);
    const int32_t was_active = phase_state.active;
    const int result = music_phase_update(&phase_state, s, allow_start);
    if (result & MUSIC_RESTART) music_rewind();
    if (phase_state.active != was_active)
        fprintf(stderr, "[quarle music] fase=%u fondo=%s\n", (unsigned)s[2],
                phase_state.active ? "listo" : "en espera");
}

const MusicPhase *music_phase(void) {
    return &phase_state;
}
