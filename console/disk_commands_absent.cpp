// The disk commands while this build has no disk system: there are no sides,
// every command is refused and both high-level features are refused as they
// are for any program that is not a disk program. The disk system's own
// definitions replace this file.
#include "console/disk_commands.h"

#include <stdio.h>
#include <string.h>

namespace {
const char NOT_A_DISK_PROGRAM[] = "not a Famicom Disk System program";
} // namespace

bool disk_eject(long) {
    return false;
}

bool disk_insert(long, int) {
    return false;
}

int disk_select_side(double, long, int) {
    return DISK_ACTION_NONE;
}

int disk_action(double, long) {
    return DISK_ACTION_NONE;
}

bool disk_controller_status(double, DiskSwapStatus *out) {
    if (out) *out = {0, 0, 0, -1, -1, -1, 0, 0, nullptr};
    return false;
}

void disk_side_label(char *buffer, size_t size, int side) {
    if (!buffer || size == 0) return;
    if (side < 0)
        snprintf(buffer, size, "NO DISK");
    else
        snprintf(buffer, size, "DISK %d SIDE %c", side / 2 + 1, 'A' + side % 2);
}

int disk_last_side(void) {
    return 0;
}

void fds_hle_status(FdsHleStatus *out) {
    if (!out) return;
    memset(out, 0, sizeof *out);
    for (int f = 0; f < FDS_HLE_FEATURES; f++) {
        out->refused[f] = 1;
        snprintf(out->refusal[f], sizeof out->refusal[f], "%s", NOT_A_DISK_PROGRAM);
        snprintf(out->source[f], sizeof out->source[f], "default");
    }
    snprintf(out->text, sizeof out->text, "HLE OFF (NO SWAP)");
}

void fds_hle_toggle(int, int) {}
