// The event ring: the machine's flight recorder of typed events.
#pragma once

#include <stdint.h>
#include <stdio.h>

enum CycEventKind : uint16_t {
    EV_NONE = 0,
    EV_FDS_READ = 1,
    EV_FDS_WRITE = 2,
    EV_FDS_IRQ = 3,
    EV_FDS_ACK = 4,
    EV_FDS_BYTE = 5,
    EV_FDS_MOTOR = 6,
    EV_FDS_REWIND = 7,
    EV_FDS_READY = 8,
    EV_FDS_END = 9,
    EV_FDS_SIDE = 10,
    EV_FDS_CRC = 11,
    EV_FDS_WRUN = 12,
    EV_FDS_WBLOCK = 13,
    EV_FDS_SAVE = 14,
    EV_FDS_LOAD = 15,
    EV_VIEW_VALID = 16,
    EV_VIEW_REJECT = 17,
    EV_VIEW_INVALID = 18,
    EV_VIEW_EXIT = 19,
    EV_RAM_INTERP = 20,
    EV_VIEW_FRAME = 21,
    EV_FDS_ENV = 22,
    EV_FDS_AUDIO = 23,
    EV_FDS_IDREQ = 24,
    EV_FDS_IDBYTES = 25,
    EV_FDS_SPAN = 26,
    EV_FDS_HLE = 27,
    EV_MOD_HOOK = 28,
    EV_MOD_CALL = 29,
    EV_MOD_FAIL = 30,
    EV_STATE = 31,
    EV_VIDEO = 32,
    EV_KIND_COUNT = 33
};

struct CycEvent {
    uint64_t cycle;
    uint32_t frame;
    uint16_t kind;
    int16_t a;
    uint32_t b;
    uint32_t c; // folded repeats, or the pushed value for the value kinds
};
static_assert(sizeof(CycEvent) == 24, "CycEvent is 24 bytes");

// The emulated frame counter; the frame runner adds 1 per frame.
extern uint32_t event_ring_frame;

void event_ring_push(uint16_t kind, int16_t a, uint32_t b);
void event_ring_push_value(uint16_t kind, int16_t a, uint32_t b, uint32_t value);
void event_ring_reset(void);
uint64_t event_ring_recorded(void);
// The entry of index (0 .. event_ring_recorded() - 1) while the ring still
// holds it; false once it was overwritten or never written.
bool event_ring_entry(uint64_t index, CycEvent *out);
void event_ring_dump(FILE *out, uint32_t first_frame, uint32_t last_frame);
void event_ring_dump_env(void);
void event_ring_dump_at_exit(void);
