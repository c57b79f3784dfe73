// Disk commands, their schedule, the disk-swap controller and its status
// texts, and the "HOST" section. Every command logs a "[cyc disk]" line,
// flushed at once. Sides a save state brings back (the target, the last side
// seen) are checked against the disk when they are used.
#include "console/disk_commands.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "console/event_ring.h"
#include "console/fds_drive.h"
#include "console/fds_image.h"
#include "console/fds_save.h"
#include "console/machine.h"

namespace {

constexpr double FRAMES_PER_SECOND = 60.0988;
constexpr uint32_t HOST_VERSION = 1;

// `side` is -1 when the command named none; an insert then falls back on `last_commanded`, and an
// eject ignores the field.
struct DiskEvent {
    int32_t frame;
    char kind; // 'E' eject, 'I' insert, 'S' select, 'A' action
    int32_t side;
};

// `events` stays sorted by frame from `next` on. Entries before `next` are spent but stay in the
// array until disk_events_clear.
struct Schedule {
    DiskEvent *events;
    int count, capacity;
    int next; // the first event not yet applied
};

Schedule schedule;
int last_commanded;     // the side last ejected or inserted by a command
long callback_frame;    // the frame the controller's callbacks print
long loaded_frame = -1; // of the last "HOST" section applied

DiskSwapController controller;
bool controller_built;
bool bound_to_drive; // else to a test's callbacks

void log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
    fflush(stdout);
}

// ---- the controller bound to the disk system ------------------------------------

int drive_side(void *) {
    return fds_current_side();
}
int drive_count(void *) {
    return cart_is_fds() ? fds_side_count() : 0;
}
bool drive_eject(void *) {
    // The side is read before the eject, so that it can still be logged and remembered afterwards.
    // The callback gets no frame, so the controller's entry points set `callback_frame` before
    // they can reach it.
    const int side = fds_current_side();
    if (!fds_eject()) return false;
    last_commanded = side;
    log_line("[cyc disk] f=%ld eject side %d (disk action)\n", callback_frame, side);
    fds_disk_save_write(FDS_SAVE_EJECT);
    return true;
}
bool drive_insert(void *, int side) {
    if (!fds_insert(side)) return false;
    last_commanded = side;
    log_line("[cyc disk] f=%ld insert side %u (disk action)\n", callback_frame, (unsigned)side);
    return true;
}
bool drive_motor(void *) {
    return fds_motor_on();
}
bool drive_writing(void *) {
    return fds_write_pending();
}
const char *drive_save_text(void *) {
    return fds_disk_save_status();
}

const DiskSwapCallbacks drive_callbacks = {nullptr,     drive_side,  drive_count,   drive_eject,
                                           drive_insert, drive_motor, drive_writing, drive_save_text};

// Builds the controller on first use, bound to the real drive. disk_controller_reset must
// therefore work on `controller` directly: going through here before `controller_built` is set
// would recurse.
DiskSwapController &swap_controller(void) {
    if (!controller_built) disk_controller_reset(nullptr);
    return controller;
}

int side_count(const DiskSwapController &c) {
    return c.callbacks.side_count(c.callbacks.user);
}
int current_side(const DiskSwapController &c) {
    return c.callbacks.current_side(c.callbacks.user);
}

// The side after `side`, wrapping: with 2 sides, 0 gives 1 and 1 gives 0. An unknown side starts
// at 0, a single-sided disk yields its own side again, and no disk at all gives -1.
int next_side(int side, int count) {
    if (count <= 0) return -1;
    if (side < 0) return 0;
    return (side + 1) % count;
}

// A swap in progress keeps the status up past its deadline, so a press during a long swap still
// moves the target instead of merely peeking.
bool status_shown_at(const DiskSwapController &c, double ms) {
    return c.shown && (ms < c.deadline_ms || c.target >= 0 || c.waiting);
}

void show(DiskSwapController &c, double ms) {
    c.shown = 1;
    c.deadline_ms = ms + c.delay_ms;
}

// Only begins the swap: disk_tick inserts the target once `hold_until` is reached, so the game
// sees an empty drive in between. With a hold of 30 frames, a swap started at frame 100 inserts at
// 130.
int start_swap(DiskSwapController &c, int target, long frame) {
    c.target = target;
    c.hold_until = (int32_t)(frame + c.hold_frames);
    const int side = current_side(c);
    if (side < 0) return DISK_ACTION_INSERT; // the tick inserts it
    c.swaps += 1;
    c.last_seen = side;
    // Ejecting is put off while a disk write is pending; disk_tick ejects when it ends and then
    // starts the hold afresh.
    if (c.callbacks.writing(c.callbacks.user))
        c.waiting = 1;
    else
        c.callbacks.eject(c.callbacks.user);
    return DISK_ACTION_SWAP;
}

// The direct eject and insert commands call this first, even if they are then refused. Otherwise a
// swap still under way would later insert its own target over what the command did.
void clear_target(void) {
    DiskSwapController &c = swap_controller();
    c.target = -1;
    c.waiting = 0;
}

const char *refusal_suffix = " (refused: drive not empty or no such side)";

void apply_event(const DiskEvent &e) {
    const long f = e.frame;
    switch (e.kind) {
    case 'E': {
        const int side = fds_current_side();
        if (fds_eject()) {
            last_commanded = side;
            log_line("[cyc disk] f=%ld eject%s\n", f, "");
            fds_disk_save_write(FDS_SAVE_EJECT);
        } else {
            log_line("[cyc disk] f=%ld eject%s\n", f, " (drive already empty)");
        }
        break;
    }
    case 'A': disk_action(disk_frame_milliseconds(f), f); break;
    // Select moves no disk. It only changes `last_commanded`, so that a later insert without a
    // side uses it: eject, select side 1, insert puts in side 1. It needs an empty drive and an
    // existing side.
    case 'S': {
        const bool ok =
            fds_current_side() < 0 && e.side >= 0 && e.side < (cart_is_fds() ? fds_side_count() : 0);
        if (ok) last_commanded = e.side;
        log_line("[cyc disk] f=%ld select side %d%s\n", f, e.side, ok ? "" : refusal_suffix);
        break;
    }
    default: {
        const int side = e.side >= 0 ? e.side : last_commanded;
        const bool ok = fds_insert(side);
        if (ok) last_commanded = side;
        log_line("[cyc disk] f=%ld insert side %u%s\n", f, (unsigned)side, ok ? "" : refusal_suffix);
        break;
    }
    }
}

void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}
uint32_t get32(const uint8_t *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

} // namespace

// ---- scheduled commands ---------------------------------------------------------

bool disk_command_parse(long frame, const char *word, const char *side_text) {
    if (!word || frame < 0 || frame > 0x7FFFFFFFL) return false;
    struct Word {
        const char *plain, *script;
        char kind;
    } const words[] = {{"eject", "DISK_EJECT", 'E'},
                       {"insert", "DISK_INSERT", 'I'},
                       {"select", "DISK_SELECT", 'S'},
                       {"action", "DISK_ACTION", 'A'}};
    char kind = 0;
    for (const Word &w : words)
        if (strcmp(word, w.plain) == 0 || strcmp(word, w.script) == 0) kind = w.kind;
    if (!kind) return false;
    int side = -1;
    if (side_text && (side = disk_side_parse(side_text)) < 0) return false;
    // A select without a side has nothing to choose, and an action picks its side itself, so both
    // forms are refused.
    if ((kind == 'S' && side < 0) || (kind == 'A' && side_text)) return false;
    if (schedule.count == schedule.capacity) {
        const int capacity = schedule.capacity + 1;
        // The result goes into its own pointer because a failed realloc leaves the old array
        // allocated, and the schedule must keep it.
        DiskEvent *grown = (DiskEvent *)realloc(schedule.events, capacity * sizeof *grown);
        if (!grown) return false;
        schedule.events = grown;
        schedule.capacity = capacity;
    }
    // After every event of the same frame: they run in the order given.
    int at = schedule.count;
    while (at > schedule.next && schedule.events[at - 1].frame > frame) at--;
    memmove(schedule.events + at + 1, schedule.events + at,
            (size_t)(schedule.count - at) * sizeof *schedule.events);
    schedule.events[at] = {(int32_t)frame, kind, side};
    schedule.count += 1;
    return true;
}

// Events of earlier frames that were not reached yet are applied too, in order, so a jump in the
// frame number loses none.
void disk_events_apply(long frame) {
    while (schedule.next < schedule.count && schedule.events[schedule.next].frame <= frame)
        apply_event(schedule.events[schedule.next++]);
}

// Drops events without running them. The comparison is strict: those of `frame` itself remain for
// disk_events_apply.
void disk_events_skip_before(long frame) {
    while (schedule.next < schedule.count && schedule.events[schedule.next].frame < frame)
        schedule.next++;
}

int disk_event_count(void) {
    return schedule.count;
}

void disk_events_clear(void) {
    free(schedule.events);
    schedule = {};
    last_commanded = 0;
    loaded_frame = -1;
}

// ---- commands -------------------------------------------------------------------

bool disk_eject(long frame) {
    clear_target();
    const int side = fds_current_side();
    if (!fds_eject()) {
        log_line("[cyc disk] f=%ld eject refused (drive already empty)\n", frame);
        return false;
    }
    last_commanded = side;
    log_line("[cyc disk] f=%ld eject side %d\n", frame, side);
    fds_disk_save_write(FDS_SAVE_EJECT);
    return true;
}

bool disk_insert(long frame, int side) {
    clear_target();
    if (!fds_insert(side)) {
        log_line("[cyc disk] f=%ld insert side %d%s\n", frame, side, refusal_suffix);
        return false;
    }
    last_commanded = side;
    log_line("[cyc disk] f=%ld insert side %u\n", frame, (unsigned)side);
    return true;
}

// Goes straight to a given side. With no swap under way it starts one, or just shows the status if
// that side is already in; with one under way it only changes the target.
int disk_select_side(double milliseconds, long frame, int side) {
    DiskSwapController &c = swap_controller();
    callback_frame = frame;
    if (side < 0 || side >= side_count(c)) return DISK_ACTION_NONE;
    show(c, milliseconds);
    if (c.target < 0) {
        if (current_side(c) == side) return DISK_ACTION_PEEK;
        return start_swap(c, side, frame);
    }
    c.target = side;
    // Changing the target restarts the hold, giving time for a further change. While the eject
    // still waits for a write this is needless, since disk_tick sets the hold after ejecting.
    if (!c.waiting) c.hold_until = (int32_t)(frame + c.hold_frames);
    return DISK_ACTION_NEXT_SIDE;
}

// One button drives everything: a press with the status hidden only shows it, the next one starts
// a swap, and further ones step the target. With the 3000 ms delay, a press at 1000 ms shows the
// status until 4000; another at 3500 swaps and moves the deadline to 6500.
int disk_action(double milliseconds, long frame) {
    DiskSwapController &c = swap_controller();
    callback_frame = frame;
    const int count = side_count(c);
    int result = DISK_ACTION_NONE;
    if (count > 0) {
        c.presses += 1;
        if (!status_shown_at(c, milliseconds)) {
            show(c, milliseconds);
            c.peeks += 1;
            result = DISK_ACTION_PEEK;
        } else {
            c.deadline_ms = milliseconds + c.delay_ms;
            if (c.target < 0) {
                const int side = current_side(c);
                // An empty drive reports no side, so the cycle continues from the last one seen:
                // after side 0 of two, the press targets side 1.
                result = start_swap(c, next_side(side >= 0 ? side : c.last_seen, count), frame);
            } else {
                c.target = next_side(c.target, count);
                if (!c.waiting) c.hold_until = (int32_t)(frame + c.hold_frames);
                result = DISK_ACTION_NEXT_SIDE;
            }
        }
    }
    log_line("[cyc disk] f=%ld disk action: %s (side %d, target %d)\n", frame,
             disk_action_name(result), current_side(c), c.target);
    return result;
}

// Carries a swap through its later stages, one step per call: wait for the write to end, eject,
// let the hold run out, insert. The eject and the insert never happen in the same call.
void disk_tick(double milliseconds, long frame) {
    DiskSwapController &c = swap_controller();
    if (bound_to_drive && !cart_is_fds()) return;
    callback_frame = frame;
    const int side = current_side(c);
    if (side >= 0 && !c.waiting) c.last_seen = side;
    if (c.waiting) {
        // If the disk has left the drive meanwhile there is nothing to wait for, so the wait ends
        // and the hold starts without an eject.
        if (side >= 0 && c.callbacks.writing(c.callbacks.user)) return;
        c.waiting = 0;
        if (side >= 0) c.callbacks.eject(c.callbacks.user);
        c.hold_until = (int32_t)(frame + c.hold_frames);
        return;
    }
    if (c.target < 0 || frame < c.hold_until) return;
    const int target = c.target;
    // Cleared before the attempt, so a refused insert is not retried on every following tick.
    c.target = -1;
    if (side >= 0 || target >= side_count(c)) return; // the target is dropped
    if (!c.callbacks.insert(c.callbacks.user, target)) return;
    c.inserts += 1;
    c.last_seen = target;
    show(c, milliseconds);
}

int disk_last_side(void) {
    return last_commanded;
}

// The table is indexed by the result code, so its order has to follow the DISK_ACTION_ values; a
// code outside 0 to 4 reads as "none".
const char *disk_action_name(int result) {
    static const char *const names[] = {"none", "peek", "swap", "next side", "insert"};
    return result >= 0 && result <= 4 ? names[result] : "none";
}

// Gives scheduled actions a clock derived from the frame number alone, so the status deadline
// falls on the same frame in every run. Frame 601 is about 10000 ms.
double disk_frame_milliseconds(long frame) {
    return (double)frame * 1000.0 / FRAMES_PER_SECOND;
}

// ---- the controller ---------------------------------------------------------------

DiskSwapController *disk_controller_get(void) {
    return &swap_controller();
}

// Null binds the real drive; a test passes its own callbacks, which also lifts disk_tick's check
// for a disk system cartridge.
void disk_controller_reset(const DiskSwapCallbacks *callbacks) {
    memset(&controller, 0, sizeof controller);
    controller.callbacks = callbacks ? *callbacks : drive_callbacks;
    bound_to_drive = callbacks == nullptr;
    controller.delay_ms = 3000;
    controller.hold_frames = 30;
    // Zeroing is not enough for these two, as 0 is a valid side; -1 means no swap and no side seen
    // yet.
    controller.target = -1;
    controller.last_seen = -1;
    controller_built = true;
}

// Fills `out` even when the status is hidden, and returns whether it should be on screen. `out`
// may be null if only that answer is wanted.
bool disk_controller_status(double milliseconds, DiskSwapStatus *out) {
    const DiskSwapController &c = swap_controller();
    DiskSwapStatus s;
    memset(&s, 0, sizeof s);
    s.side = current_side(c);
    s.count = side_count(c);
    s.target = c.target;
    s.swapping = c.target >= 0;
    s.waiting = c.waiting;
    s.motor = s.side >= 0 && c.callbacks.motor_on(c.callbacks.user);
    const char *text = c.callbacks.save_text(c.callbacks.user);
    s.save_text = text && text[0] ? text : nullptr;
    // The same choice a further press would make: on from the target, else from the side in the
    // drive, else from the last one seen.
    s.next = next_side(c.target >= 0 ? c.target : s.side >= 0 ? s.side : c.last_seen, s.count);
    s.shown = s.count > 0 && status_shown_at(c, milliseconds);
    if (out) *out = s;
    return s.shown;
}

// Two sides make a disk: side 0 is "DISK 1 SIDE A", side 3 is "DISK 2 SIDE B".
void disk_side_label(char *out, size_t size, int side) {
    if (side < 0)
        snprintf(out, size, "NO DISK");
    else
        snprintf(out, size, "DISK %d SIDE %c", side / 2 + 1, 'A' + side % 2);
}

void disk_status_text(const DiskSwapStatus *s, const char *noun, char *first, size_t first_size,
                      char *detail, size_t detail_size) {
    char l1[24], l2[24], l3[24];
    disk_side_label(l1, sizeof l1, s->side);
    disk_side_label(l2, sizeof l2, s->target);
    disk_side_label(l3, sizeof l3, s->next);
    // Waiting is tested before swapping because a waiting swap has a target as well; its disk is
    // still in the drive and is the one to name.
    if (s->waiting)
        snprintf(first, first_size, "%s", l1);
    else if (s->swapping)
        snprintf(first, first_size, "SWAPPING TO %s", l2);
    else if (s->side < 0)
        snprintf(first, first_size, "DRIVE EMPTY");
    else
        snprintf(first, first_size, "%s", l1);
    int n;
    if (s->waiting)
        n = snprintf(detail, detail_size, "WAITING FOR THE DISK WRITE\nTHEN SWAPPING TO %s", l2);
    else if (s->swapping)
        n = snprintf(detail, detail_size, "DRIVE EMPTY");
    else if (s->side < 0)
        n = snprintf(detail, detail_size, "NO DISK IN THE DRIVE");
    else
        n = snprintf(detail, detail_size, "MOTOR %s", s->motor ? "ON" : "OFF");
    // snprintf returns the length the full text would have had, so a cut-off text is counted as
    // `detail_size` - 1. The appends below then start on its terminator and stay inside the
    // buffer.
    size_t used = n < 0 ? 0 : (size_t)n < detail_size ? (size_t)n : detail_size - 1;
    if (s->save_text && used < detail_size) {
        n = snprintf(detail + used, detail_size - used, "\nSAVE: %s", s->save_text);
        used += n < 0 ? 0 : (size_t)n < detail_size - used ? (size_t)n : detail_size - used - 1;
    }
    if (used < detail_size) {
        const char *word = noun && noun[0] ? noun : "DISK";
        // With a single side the next press brings back the same one, hence REINSERT.
        if (s->count >= 2 || s->side < 0 || s->swapping)
            snprintf(detail + used, detail_size - used, "\n%s AGAIN: %s", word, l3);
        else
            snprintf(detail + used, detail_size - used, "\n%s AGAIN: REINSERT %s", word, l3);
    }
}

bool disk_status_lines(double milliseconds, const char *noun, char *first, size_t first_size,
                       char *detail, size_t detail_size) {
    DiskSwapStatus s;
    const bool shown = disk_controller_status(milliseconds, &s);
    disk_status_text(&s, noun, first, first_size, detail, detail_size);
    return shown;
}

// ---- pass-throughs ------------------------------------------------------------------

void disk_autosave_frame(long frame) {
    fds_autosave_tick(frame);
}

double disk_frame_period(void) {
    return hw_frame_period();
}

// ---- "HOST" ---------------------------------------------------------------------------

uint32_t disk_host_state_save(uint8_t *buffer, uint32_t capacity) {
    if (!buffer || capacity < DISK_HOST_STATE_BYTES) return DISK_HOST_STATE_BYTES;
    const DiskSwapController &c = swap_controller();
    memset(buffer, 0, DISK_HOST_STATE_BYTES);
    put32(buffer, HOST_VERSION);
    put32(buffer + 4, (uint32_t)last_commanded);
    const uint64_t frame = event_ring_frame;
    put32(buffer + 8, (uint32_t)frame);
    put32(buffer + 12, (uint32_t)(frame >> 32));
    // Widened as a signed value first, so that a negative frame keeps its sign across the two
    // stored halves.
    const int64_t hold = c.hold_until;
    put32(buffer + 16, (uint32_t)hold);
    put32(buffer + 20, (uint32_t)((uint64_t)hold >> 32));
    put32(buffer + 24, (uint32_t)c.target);
    put32(buffer + 28, (uint32_t)c.last_seen);
    buffer[32] = c.waiting;
    return DISK_HOST_STATE_BYTES;
}

// With `apply` false it only checks the section, so a caller can reject a bad one before anything
// changes. All checks come before the first assignment.
bool disk_host_state_load(const uint8_t *data, uint32_t size, bool apply) {
    if (!data || size != DISK_HOST_STATE_BYTES || get32(data) != HOST_VERSION) return false;
    const int64_t frame = (int64_t)((uint64_t)get32(data + 8) | (uint64_t)get32(data + 12) << 32);
    if (frame < 0) return false;
    if (!apply) return true;
    DiskSwapController &c = swap_controller();
    last_commanded = (int32_t)get32(data + 4);
    const int64_t hold = (int64_t)((uint64_t)get32(data + 16) | (uint64_t)get32(data + 20) << 32);
    // The section holds 64 bits but the controller 32, so the value is clamped; a plain cast could
    // turn a far-off frame into a past one and end the hold at once.
    c.hold_until = hold > 0x7FFFFFFF ? 0x7FFFFFFF : hold < -0x7FFFFFFF ? -0x7FFFFFFF : (int32_t)hold;
    c.target = (int32_t)get32(data + 24);
    c.last_seen = (int32_t)get32(data + 28);
    c.waiting = data[32] ? 1 : 0;
    loaded_frame = frame > 0x7FFFFFFF ? 0x7FFFFFFF : (long)frame;
    return true;
}

void disk_commands_link(void) {
    disk_system_links.host_state_save = disk_host_state_save;
    disk_system_links.host_state_load = disk_host_state_load;
    disk_system_links.status_text = disk_status_lines;
}

// Stays -1 until a section has been applied, and returns to -1 when disk_events_clear runs.
long disk_host_state_frame(void) {
    return loaded_frame;
}
