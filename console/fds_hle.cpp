// The disk system's high-level helpers at run time: the frame's disk
// activity (load spans for the fast load), the watch on the BIOS's disk-ID
// check, and the automatic swap's state machine (swap to the side whose ID
// the program asks for; bump the disk when the program only polls the
// drive). Values a save state may carry (target and ejected sides, the swap
// state, the countdowns) are checked against the disk at use.
#include "console/fds_hle.h"

#include <string.h>

#include "console/event_ring.h"
#include "console/fds_drive.h"
#include "console/host_interface.h"
#include "console/machine.h"

namespace {

// The drive's hooks and the PRG observer leave flags, counts and a target here, and fds_hle_tick
// turns them into load spans and swap steps once a frame. fds_hle_state_blob hands out this very
// object, so any field may have come from a save state.
FdsHleState hle;
static_assert(sizeof hle == FDS_HLE_STATE_SIZE, "the machine's FDSH size");

// One bit per side in the 32-bit mask of matching_sides; a larger value would shift past the
// mask's width.
constexpr uint32_t MAX_SIDES = 32;
constexpr int QUIET_FRAMES = 30, BUSY_FRAMES = 60, POLLING_FRAMES = 20;
// Ticks between the eject and the insert. The program needs to see an empty drive for a while to
// notice the change.
constexpr uint8_t EJECT_HOLD = 3, BUMP_HOLD = 10;

enum : uint8_t { FLAG_ID_REQUEST = 1, FLAG_DATA = 2, FLAG_REWIND = 4 };
enum : uint8_t { SWAP_IDLE = 0, SWAP_EJECT = 1, SWAP_INSERT = 2 };

void push(int code, uint32_t b, uint32_t value) {
    event_ring_push_value(EV_FDS_HLE, (int16_t)code, b, value);
}

// An address that hw_peek cannot read counts as 0, so callers need no failure path.
uint8_t peek(uint16_t address) {
    uint8_t byte = 0;
    return hw_peek(address, &byte) ? byte : 0;
}

uint32_t drive_or_255(void) {
    const int side = fds_current_side();
    return side >= 0 ? (uint32_t)side : 255;
}

// The sides whose disk-information block carries the ID (0xFF matches any
// byte).
uint32_t matching_sides(const uint8_t id[10]) {
    uint32_t mask = 0;
    const int count = fds_side_count();
    for (int s = 0; s < count && (uint32_t)s < MAX_SIDES; s++) {
        uint32_t length = 0;
        const uint8_t *stream = fds_side_data(s, &length);
        if (!stream) continue;
        uint32_t at = 0;
        while (at < length && stream[at] == 0) at++;
        // The tests run left to right: at < length is settled first, so length - at cannot wrap,
        // and 57 bytes (the mark and a 56-byte block) must remain before the ID is touched. In a
        // freshly built stream the mark is at 3537, which puts the ID at 3553 to 3562.
        if (at >= length || stream[at] != 0x80 || length - at < 57 || stream[at + 1] != 0x01)
            continue;
        bool match = true;
        for (int k = 0; k < 10 && match; k++)
            match = id[k] == 0xFF || id[k] == stream[at + 1 + 15 + k];
        if (match) mask |= 1u << s;
    }
    return mask;
}

void swap_eject_step(void) {
    const int side = fds_current_side();
    // With the drive already empty nothing is ejected and 255 is noted, but the state still moves
    // on, so the target is inserted all the same.
    hle.ejected = side >= 0 ? (uint8_t)side : 255;
    if (side >= 0) {
        fds_eject_as(2);
        push(7, (uint32_t)side, hle.swap_countdown);
    }
    hle.swap_state = SWAP_INSERT;
}

void swap_insert_step(void) {
    // Testing for zero before subtracting keeps a restored countdown of 0 from wrapping to 255.
    // From 3 the calls leave 2, 1 and 0, and the third one inserts.
    if (hle.swap_countdown > 0) hle.swap_countdown -= 1;
    if (hle.swap_countdown > 0) return;
    // The state goes idle before the insert is tried, so a refused insert is dropped and not
    // repeated each frame.
    hle.swap_state = SWAP_IDLE;
    // A target from a state of another disk, or a drive a command filled, is
    // dropped.
    if (fds_current_side() >= 0 || hle.target >= fds_side_count() ||
        !fds_insert_as(hle.target, 2))
        return;
    // Putting the same side back is a bump; a polling swap that moved on to another side counts as
    // an automatic swap.
    if (hle.target == hle.ejected)
        hle.disk_bumps += 1;
    else
        hle.auto_swaps += 1;
    push(8, hle.target, hle.bumps);
}

void swap_idle_step(uint8_t flags, uint32_t reads) {
    // Real disk activity arms the polling watch and restarts its counts. After fds_hle_cancel the
    // manual mark blocks the arming until the next disk-ID request, so the helper does not fight a
    // user who changes disks by hand.
    if (flags || hle.rewound || hle.busy > 0) {
        if (!hle.manual) hle.armed = 1;
        hle.polling = hle.not_polling = 0;
        return;
    }
    const int side = fds_current_side();
    const int count = fds_side_count();
    // A bump clears the armed mark, so the drive is bumped once per stretch of polling and not
    // again until activity is seen.
    if (!hle.armed || side < 0 || count <= 0) return;
    // Polling frames need not be consecutive: 15 of them, 10 quiet frames and 5 more reach 20.
    // Only the 31st quiet frame in a row discards the count.
    if (reads > 0) {
        hle.polling += 1;
        hle.not_polling = 0;
    } else {
        hle.not_polling += 1;
        if (hle.not_polling > QUIET_FRAMES) hle.polling = hle.not_polling = 0;
    }
    if (hle.polling < POLLING_FRAMES) return;
    // The first bump puts the same side back; the next ones move on.
    hle.target = (uint8_t)(hle.bumps == 0 ? side : (side + 1) % count);
    push(6, hle.target, hle.polling);
    hle.swap_state = SWAP_EJECT;
    hle.swap_countdown = BUMP_HOLD;
    hle.armed = 0;
    hle.polling = hle.not_polling = 0;
    // The count stops at 255 because a wrap to 0 would look like the first bump and choose the
    // same side again. On side 3 of 4, count 0 gives target 3 and a later count gives (3 + 1) % 4
    // = 0.
    if (hle.bumps < 255) hle.bumps += 1;
    // Ejecting within this tick makes the hold start with the next one, and swap_eject_step
    // replaces SWAP_EJECT with SWAP_INSERT.
    swap_eject_step();
}

void clear_swap(void) {
    hle.swap_state = SWAP_IDLE;
    hle.swap_countdown = 0;
}

} // namespace

void fds_hle_on_data_access(void) {
    hle.flags |= FLAG_DATA;
}

void fds_hle_on_ready(void) {
    hle.rewound = 0;
}

// From here the rewound mark alone keeps frames busy until fds_hle_on_ready. The flag covers a
// rewind that ends within the same frame, which the tick would otherwise miss.
void fds_hle_on_rewind(void) {
    hle.flags |= FLAG_REWIND;
    hle.rewound = 1;
    hle.busy = 0;
}

void fds_hle_on_status_read(void) {
    hle.status_reads += 1;
}

void fds_hle_on_power_on(void) {
    FdsHleState fresh;
    memset(&fresh, 0, sizeof fresh);
    // The six bytes are auto_swap, fast_load, anchor and pointer, which survive a power-on while
    // the rest restarts at zero. Reordering the start of FdsHleState breaks this copy.
    memcpy(&fresh, &hle, 6);
    hle = fresh;
    if (hle.auto_swap || hle.fast_load)
        push(1, (uint32_t)(hle.fast_load << 1 | hle.auto_swap), hle.anchor);
}

void fds_hle_cancel(void) {
    // The event is pushed first because clear_swap wipes the state it reports.
    if (hle.swap_state != SWAP_IDLE) push(9, hle.target, hle.swap_state);
    clear_swap();
    hle.polling = hle.not_polling = 0;
    hle.armed = 0;
    hle.manual = 1;
}

// Two reads in a row tell an executed opcode from a data read of the anchor. With the opcode at
// cycle 1000, the operand must come at 1001, or at 1005 after 4 stolen cycles.
void fds_hle_prg_read(uint16_t address) {
    if (hle.anchor == 0) return;
    if (address == hle.anchor) {
        hle.fetch_cycle = hw.cycles;
        hle.fetch_seen = 1;
    } else if (hle.fetch_seen && address == (uint16_t)(hle.anchor + 1)) {
        // Cleared whether or not the timing fits, so one opcode read yields at most one request.
        hle.fetch_seen = 0;
        // The operand fetch follows the opcode's by one cycle, and by the
        // cycles DMA stole in between.
        if (hw.cycles == hle.fetch_cycle + 1 + hw_dma_stalls) fds_hle_id_request();
    }
}

void fds_hle_id_request(void) {
    const uint8_t zp = (uint8_t)hle.pointer;
    // The high byte's address wraps inside the zero page, as the CPU's indirect addressing does:
    // pointer 0xFF takes it from 0x00.
    const uint16_t at = (uint16_t)(peek(zp) | peek((uint8_t)(zp + 1)) << 8);
    uint8_t id[10];
    for (int k = 0; k < 10; k++) id[k] = peek((uint16_t)(at + k));
    const uint32_t mask = matching_sides(id);
    hle.id_requests += 1;
    hle.flags |= FLAG_ID_REQUEST;
    event_ring_push_value(EV_FDS_IDREQ, (int16_t)at, mask, drive_or_255());
    event_ring_push_value(EV_FDS_IDBYTES, (int16_t)(id[8] | id[9] << 8),
                          (uint32_t)id[0] | (uint32_t)id[1] << 8 | (uint32_t)id[2] << 16 |
                              (uint32_t)id[3] << 24,
                          (uint32_t)id[4] | (uint32_t)id[5] << 8 | (uint32_t)id[6] << 16 |
                              (uint32_t)id[7] << 24);
    // Up to here the request is counted, logged and flagged as disk activity even with the
    // automatic swap off.
    if (!hle.auto_swap) return;
    hle.bumps = 0;
    hle.manual = 0;
    const int side = fds_current_side();
    if (side >= 0 && (mask >> side & 1)) {
        push(2, (uint32_t)side, mask);
        clear_swap();
    } else if (mask != 0 && (mask & (mask - 1)) == 0) {
        hle.target = (uint8_t)__builtin_ctz(mask);
        hle.swap_state = SWAP_EJECT;
        hle.swap_countdown = EJECT_HOLD;
        push(3, hle.target, mask);
    } else {
        push(mask == 0 ? 5 : 4, mask, drive_or_255());
    }
}

void fds_hle_tick(void) {
    const uint8_t flags = hle.flags;
    const uint32_t reads = hle.status_reads;
    // The frame's marks are taken and cleared together, so whatever the hooks add after this
    // belongs to the next tick.
    hle.flags = 0;
    hle.status_reads = 0;
    const bool busy =
        flags || hle.rewound || hle.busy > 0 || (hle.auto_swap && hle.swap_state != SWAP_IDLE);
    // Counting down before a request reloads the counter gives the full 60 ticks after the
    // request's own frame.
    if (hle.busy > 0) hle.busy -= 1;
    if (flags & FLAG_ID_REQUEST) hle.busy = BUSY_FRAMES;

    const uint32_t frame = event_ring_frame;
    if (busy) {
        if (!hle.span_open) {
            hle.span_open = 1;
            hle.span_start = frame;
            hle.span_length = 0;
        }
        hle.span_last = frame;
        hle.span_length += 1;
        hle.quiet = 0;
    } else if (hle.span_open && ++hle.quiet > QUIET_FRAMES) {
        // The 31st quiet frame closes the span. Busy frames 100 to 109 and 115 to 119 form one
        // span with a length of 15 and an extent of 20, since the extent ends at the last busy
        // frame.
        hle.spans_closed += 1;
        hle.span_open = 0;
        // Bit 15 of the event's code carries the fast-load setting, so the length is held to 15
        // bits.
        const uint32_t length = hle.span_length > 0x7FFF ? 0x7FFF : hle.span_length;
        event_ring_push_value(EV_FDS_SPAN, (int16_t)(length | (hle.fast_load ? 0x8000 : 0)),
                              hle.span_start, hle.span_last - hle.span_start + 1);
    }
    // This follows the current frame only: fast loading pauses at the first quiet frame although
    // the span stays open.
    hle.span_active = busy;

    if (!hle.auto_swap) return;
    switch (hle.swap_state) {
    case SWAP_EJECT: swap_eject_step(); break;
    case SWAP_INSERT: swap_insert_step(); break;
    case SWAP_IDLE: swap_idle_step(flags, reads); break;
    default: clear_swap(); break; // a state of no meaning
    }
}

void fds_hle_configure(bool auto_swap, bool fast_load, const FdsHleAnchor *anchor) {
    const uint16_t address = anchor ? anchor->address : 0;
    const bool swap = auto_swap && address != 0;
    const bool changed = swap != (hle.auto_swap != 0) || fast_load != (hle.fast_load != 0);
    // With the feature off the tick no longer reaches swap_insert_step, so a disk that is out
    // would stay out. If only the eject was pending, the disk is still in and clearing is enough.
    if (!swap && hle.auto_swap && hle.swap_state != SWAP_IDLE) {
        // The pending insert is done at once.
        if (fds_current_side() < 0 && hle.target < fds_side_count())
            fds_insert_as(hle.target, 2);
        clear_swap();
    }
    hle.auto_swap = swap;
    hle.fast_load = fast_load;
    hle.anchor = address;
    hle.pointer = anchor ? anchor->pointer : 0;
    if (changed) push(1, (uint32_t)(hle.fast_load << 1 | hle.auto_swap), hle.anchor);
}

bool fds_hle_span_active(void) {
    return hle.span_active != 0;
}

bool fds_hle_fast_loading(void) {
    return cart_is_fds() && hle.fast_load && hle.span_active;
}

void fds_hle_get_stats(FdsHleStats *out) {
    if (!out) return;
    out->auto_swap = hle.auto_swap;
    out->fast_load = hle.fast_load;
    out->anchor_known = hle.anchor != 0;
    out->span_active = hle.span_active;
    out->target = hle.swap_state != SWAP_IDLE ? hle.target : -1;
    out->auto_swaps = hle.auto_swaps;
    out->disk_bumps = hle.disk_bumps;
    out->load_spans = hle.spans_closed + (hle.span_open ? 1 : 0);
    out->id_requests = hle.id_requests;
}

uint8_t *fds_hle_state_blob(uint32_t *size) {
    if (size) *size = sizeof hle;
    return (uint8_t *)&hle;
}

uint64_t fds_hle_state_hash(uint64_t h) {
    // With the swap off the hash passes through unchanged, so runs without the feature are not
    // affected by this record.
    if (!hle.auto_swap) return h;
    // Wider fields go in byte by byte, low byte first. The order is part of the result, since each
    // step multiplies what came before.
    const uint8_t values[] = {hle.swap_state,
                              hle.swap_countdown,
                              hle.target,
                              hle.armed,
                              hle.bumps,
                              hle.manual,
                              hle.ejected,
                              (uint8_t)hle.polling,
                              (uint8_t)(hle.polling >> 8),
                              (uint8_t)hle.not_polling,
                              (uint8_t)(hle.not_polling >> 8),
                              (uint8_t)hle.busy,
                              hle.rewound,
                              165};
    for (uint8_t v : values) h = h * 131 + v;
    return h;
}
