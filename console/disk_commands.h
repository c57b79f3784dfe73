// The disk commands of the disk system as the window, the control server and
// the in-game menu reach them: eject and insert, the side select and the
// one-button disk action of the swap controller, its status snapshot and
// side labels, and the two high-level features (automatic side swap, fast
// load) with their status and toggle. Until the disk system is built,
// console/disk_commands_absent.cpp answers for a machine without one: no
// sides, every command refused.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Results of disk_action and disk_select_side.
enum DiskActionResult {
    DISK_ACTION_NONE = 0,
    DISK_ACTION_PEEK = 1,
    DISK_ACTION_SWAP = 2,
    DISK_ACTION_NEXT_SIDE = 3,
    DISK_ACTION_INSERT = 4,
};

// The swap controller at one moment, for drawing.
struct DiskSwapStatus {
    uint8_t shown;          // the status is on show
    uint8_t swapping;       // a target side is set
    uint8_t waiting_write;  // the eject waits for a disk write to end
    int32_t side;           // in the drive, -1 none
    int32_t target;         // -1 none
    int32_t next;           // the side a press goes to, -1 without sides
    int32_t side_count;
    uint8_t motor_on;
    const char *save_text; // the disk save's status, null when empty
};

// Frames are emulated frame numbers; milliseconds come from the caller.
bool disk_eject(long frame);
bool disk_insert(long frame, int side);
int disk_select_side(double milliseconds, long frame, int side);
int disk_action(double milliseconds, long frame);
// The shown flag; fills `out`.
bool disk_controller_status(double milliseconds, DiskSwapStatus *out);
// "NO DISK" for a negative side, else "DISK n SIDE A/B".
void disk_side_label(char *buffer, size_t size, int side);
// The side most recently ejected or inserted by a command.
int disk_last_side(void);

enum { FDS_HLE_FEATURES = 2, FDS_HLE_REFUSAL_CHARS = 96, FDS_HLE_SOURCE_CHARS = 16 };

// The effective high-level features: 0 automatic side swap, 1 fast load.
struct FdsHleStatus {
    uint8_t on[FDS_HLE_FEATURES];
    uint8_t refused[FDS_HLE_FEATURES];
    char refusal[FDS_HLE_FEATURES][FDS_HLE_REFUSAL_CHARS];
    char source[FDS_HLE_FEATURES][FDS_HLE_SOURCE_CHARS]; // "default", "game.toml", "settings", "env", "cli", "toggle"
    char text[48];                                       // "HLE SWAP FAST" ...
};
void fds_hle_status(FdsHleStatus *out);
// Sets the toggle source of a feature: 0 or 1, or bit 7 set for unset.
void fds_hle_toggle(int feature, int value);
