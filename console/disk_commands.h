// Disk commands (eject, insert, select, the one-button disk action), the
// list of commands scheduled by frame, the disk-swap controller that turns
// one button into a safe swap (a press shows the status; a press while it
// shows swaps, waiting for a disk write to end before ejecting and keeping
// the drive empty for a while before inserting), its status texts, and its
// "HOST" save-state section.
#pragma once

#include <stddef.h>
#include <stdint.h>

// What the controller asks of the drive. The production controller is bound
// to the disk system; tests bind their own.
struct DiskSwapCallbacks {
    void *user;
    int (*current_side)(void *user); // -1 empty
    int (*side_count)(void *user);
    bool (*eject)(void *user); // ejects and saves the disk
    bool (*insert)(void *user, int side);
    bool (*motor_on)(void *user);
    bool (*writing)(void *user);
    const char *(*save_text)(void *user); // null or "" when none
};

struct DiskSwapController {
    DiskSwapCallbacks callbacks;
    uint32_t delay_ms;    // 3,000: how long the status stays shown after a press
    uint32_t hold_frames; // 30: the drive stays empty this long between eject and insert
    double deadline_ms;   // the status shows until then
    uint8_t shown;
    int32_t target;     // -1 none
    uint8_t waiting;    // for the disk write, before the eject
    int32_t hold_until; // frame
    int32_t last_seen;  // the last side seen in the drive
    uint32_t presses, peeks, swaps, inserts;
};

struct DiskSwapStatus {
    uint8_t shown, swapping, waiting;
    int32_t side, target, next, count;
    uint8_t motor;
    const char *save_text; // null when empty
};

enum DiskActionResult {
    DISK_ACTION_NONE = 0,
    DISK_ACTION_PEEK = 1,
    DISK_ACTION_SWAP = 2,
    DISK_ACTION_NEXT_SIDE = 3,
    DISK_ACTION_INSERT = 4
};

enum { DISK_HOST_STATE_BYTES = 40 };

// ---- scheduled commands -------------------------------------------------------
// Adds an event: "eject"/"DISK_EJECT", "insert"/"DISK_INSERT" (side text
// optional), "select"/"DISK_SELECT" (side text needed), "action"/"DISK_ACTION"
// (no side). False for anything else, a side that is no side name, a frame
// outside 0..2^31-1, or no memory.
bool disk_command_parse(long frame, const char *word, const char *side_text);
// Applies every event due at or before the frame, in order.
void disk_events_apply(long frame);
// Events not yet applied before `frame` are passed over (a loaded state).
void disk_events_skip_before(long frame);
int disk_event_count(void);
void disk_events_clear(void);

// ---- commands -------------------------------------------------------------------
bool disk_eject(long frame);
bool disk_insert(long frame, int side);
int disk_select_side(double milliseconds, long frame, int side);
int disk_action(double milliseconds, long frame);
// The controller's step, once per frame (nothing unless the board is the
// disk system).
void disk_tick(double milliseconds, long frame);
int disk_last_side(void);
const char *disk_action_name(int result);
// The time of a frame for scheduled actions and headless runs.
double disk_frame_milliseconds(long frame);

// ---- the controller ---------------------------------------------------------------
DiskSwapController *disk_controller_get(void);
// Back to the start, bound to the disk system (callbacks null) or to others.
void disk_controller_reset(const DiskSwapCallbacks *callbacks);
// The snapshot at `milliseconds`; returns the shown flag.
bool disk_controller_status(double milliseconds, DiskSwapStatus *out);
// "NO DISK" or "DISK n SIDE A/B".
void disk_side_label(char *out, size_t size, int side);
// The two lines shown for a snapshot; noun defaults to "DISK".
void disk_status_text(const DiskSwapStatus *status, const char *noun, char *first,
                      size_t first_size, char *detail, size_t detail_size);
// The snapshot at `milliseconds` as its two lines; false when it is not shown.
bool disk_status_lines(double milliseconds, const char *noun, char *first, size_t first_size,
                       char *detail, size_t detail_size);

// ---- pass-throughs for the host ------------------------------------------------------
void disk_autosave_frame(long frame);
double disk_frame_period(void);

// The disk system's save-state and presentation links to the commands
// ("HOST" and the status lines), for the host run of a disk program.
void disk_commands_link(void);

// ---- "HOST" ---------------------------------------------------------------------------
uint32_t disk_host_state_save(uint8_t *buffer, uint32_t capacity);
bool disk_host_state_load(const uint8_t *data, uint32_t size, bool apply);
// The frame a loaded "HOST" section was saved at (-1 before any load).
long disk_host_state_frame(void);
