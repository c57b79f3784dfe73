// The connected game controllers, kept open while the launcher runs so that
// its pages can list them, show which one a player uses, read held buttons for
// binding capture and idle tests, and read the gyro where a profile aims with
// it. The UI back end refreshes the list once a frame and closes everything
// when the launcher ends. Process-wide, UI thread only.
#pragma once

#include <stdint.h>

enum { ZEL_GAMEPAD_SLOTS = 8, ZEL_GAMEPAD_BUTTONS = 21, ZEL_GAMEPAD_AXES = 6 };

// One listed controller.
struct ConnectedPad {
    int32_t instance_id;
    char name[64]; // "Gamepad" when SDL gives none
    char guid[40];
    int32_t gyro_valid;
    float gyro; // yaw rate of the last gyro reading (its second value), rad/s
};

// Lists up to `capacity` (at most 8) connected game controllers into `list`,
// opening new ones and closing those that went away; returns the count.
int enumerate_gamepads(ConnectedPad *list, int capacity, bool gyro_wanted);
// False while an open controller with that instance id holds a button or an
// axis beyond +-7999; true otherwise and for unknown ids.
bool zel_gamepad_is_idle(int instance_id);
// Bit i for each held button i (0..20); 0 for unknown ids.
uint32_t zel_gamepad_button_mask(int instance_id);
// Whether an open controller has that instance id.
bool zel_gamepad_is_open(int instance_id);
void close_all_gamepads();
