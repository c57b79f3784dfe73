// The host's side of the in-game pause menu: the item table for the running
// game (the title's option rows, the host's settings, disk rows for disk
// programs) laid out as the title's pause tree, the descriptor that makes
// the menu object of it, and the callbacks that answer the menu by reading
// and writing the host settings, calling the disk commands and the window's
// callbacks, and handing rows outside the host's groups to the title's
// option operations. No drawing and no Dear ImGui here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "console/disk_commands.h"
#include "console/fds_hle.h"
#include "host/game_extension.h"
#include "host/runtime_menu.h"
#include "host/runtime_menu_object.h"

enum {
    RUNTIME_MENU_ITEMS = 128,
    // The two rows that leave the game ("Volver al menú principal", "Cerrar
    // juego") always have room: a full table of title rows cannot push them
    // out.
    RUNTIME_MENU_LEAVE_ROWS = 2,
    RUNTIME_MENU_DISK_SIDES = 16,
    RUNTIME_MENU_QUIT_WINDOW_MS = 3000,
};

// The disk commands and high-level features the menu calls
// (console/disk_commands.h, console/fds_hle.h), as a table so that tests
// can put a drive of their own behind it.
struct RuntimeMenuDisk {
    bool (*status)(double milliseconds, DiskSwapStatus *out);
    int (*select_side)(double milliseconds, long frame, int side);
    bool (*eject)(long frame);
    bool (*insert)(long frame, int side);
    int (*action)(double milliseconds, long frame);
    void (*side_label)(char *buffer, size_t size, int side);
    int (*last_side)(void);
    const FdsHleStatus *(*hle_status)(void);
    void (*hle_toggle)(int feature, int value);
};
// Test only: `disk` instead of the disk commands (null: back to them).
void runtime_menu_use_disk(const RuntimeMenuDisk *disk);

// Builds the table from `host` (copied) and the menu object over it; false
// (with "cyc ui: the runtime menu could not be created") when the object
// cannot be made. A previous menu is destroyed first.
bool runtime_menu_build(const RuntimeMenuHost *host);
// Destroys the menu object (its closed callback runs when it was open).
void runtime_menu_model_destroy(void);
// The table as built.
const RuntimeMenuItem *runtime_menu_items(size_t *count);
// The disk rows' help and labels from the drive, when a disk program runs.
void runtime_menu_refresh_status(void);

// The menu object's callbacks (the descriptor's user data is unused).
bool runtime_menu_get_value(void *user, const RuntimeMenuItem *item, int *out);
bool runtime_menu_set_value(void *user, const RuntimeMenuItem *item, int value);
int runtime_menu_activate(void *user, const RuntimeMenuItem *item);
bool runtime_menu_item_enabled(void *user, const RuntimeMenuItem *item);
void runtime_menu_settings_changed(void *user);
void runtime_menu_open_changed(void *user, bool open);
bool runtime_menu_label(void *user, const RuntimeMenuItem *item, char *buffer, size_t size);

// True for ids of the host's own groups ("cyc.", "display.", "graphics.",
// "audio.", "system."); the others are the title's.
bool runtime_menu_host_id(const char *id);
