// The registry of open game controllers: eight slots, refreshed from SDL's
// device list once a frame.
#include "launcher/gamepad_registry.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

namespace {

// Keeps SDL controllers open between frames in a fixed slot array that every function here shares,
// matched by SDL instance id. Each enumeration walks SDL's device list, fills one row per
// controller, opens a slot for an id it has not seen, reads the gyro, and finally closes slots
// whose id was not listed. The button and idle queries look only at open slots, so they depend on
// an earlier enumeration.
struct GamepadSlot {
    int instance_id;
    SDL_GameController *controller; // null: free
    int gyro_enabled;
};

GamepadSlot slots[ZEL_GAMEPAD_SLOTS];

// The null test must come first: a free slot holds instance id 0, which SDL can also give to a
// real controller.
GamepadSlot *slot_of(int instance_id) {
    for (GamepadSlot &slot : slots)
        if (slot.controller && slot.instance_id == instance_id) return &slot;
    return nullptr;
}

// Clearing the slot marks it free, so closing it a second time does nothing.
void close_slot(GamepadSlot &slot) {
    if (!slot.controller) return;
    if (slot.gyro_enabled) SDL_GameControllerSetSensorEnabled(slot.controller, SDL_SENSOR_GYRO, SDL_FALSE);
    SDL_GameControllerClose(slot.controller);
    slot = GamepadSlot{};
}

// Takes the first free slot. If all are taken or SDL fails to open the device, nothing is stored
// and the next enumeration tries again.
void open_slot(int device_index, const ConnectedPad &row) {
    for (GamepadSlot &slot : slots) {
        if (slot.controller) continue;
        SDL_GameController *controller = SDL_GameControllerOpen(device_index);
        if (!controller) return;
        slot.controller = controller;
        slot.instance_id = row.instance_id;
        slot.gyro_enabled = 0;
        char *mapping = SDL_GameControllerMapping(controller);
        printf("[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
               (unsigned)row.instance_id, row.name, row.guid[0] ? row.guid : "unknown",
               mapping ? mapping : "");
        fflush(stdout);
        // SDL allocates the mapping string and leaves freeing it to the caller.
        if (mapping) SDL_free(mapping);
        return;
    }
}

// Switches the sensor only when the wish changes. A failed enable leaves the flag at 0, so it is
// tried again on the next call.
void read_gyro(GamepadSlot &slot, ConnectedPad &row, bool wanted) {
    bool has_gyro = SDL_GameControllerHasSensor(slot.controller, SDL_SENSOR_GYRO);
    if (wanted && has_gyro && !slot.gyro_enabled)
        slot.gyro_enabled =
            SDL_GameControllerSetSensorEnabled(slot.controller, SDL_SENSOR_GYRO, SDL_TRUE) == 0;
    else if (!wanted && slot.gyro_enabled) {
        SDL_GameControllerSetSensorEnabled(slot.controller, SDL_SENSOR_GYRO, SDL_FALSE);
        slot.gyro_enabled = 0;
    }
    if (!slot.gyro_enabled) return;
    float data[3];
    if (SDL_GameControllerGetSensorData(slot.controller, SDL_SENSOR_GYRO, data, 3) == 0) {
        row.gyro_valid = 1;
        row.gyro = data[1];
    }
}

} // namespace

int enumerate_gamepads(ConnectedPad *list, int capacity, bool gyro_wanted) {
    // A null list counts as capacity 0: nothing is listed, and the last loop then closes every
    // open slot.
    if (!list || capacity <= 0) capacity = 0;
    if (capacity > ZEL_GAMEPAD_SLOTS) capacity = ZEL_GAMEPAD_SLOTS;
    if (capacity) memset(list, 0, sizeof(ConnectedPad) * capacity);
    int count = 0;
    int devices = SDL_NumJoysticks();
    for (int i = 0; i < devices && count < capacity; i++) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices shift as controllers come and go, so slots are matched by the instance
        // id, which stays the same while connected.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0) continue;
        ConnectedPad &row = list[count++];
        row.instance_id = id;
        const char *name = SDL_GameControllerNameForIndex(i);
        snprintf(row.name, sizeof row.name, "%s", name && *name ? name : "Gamepad");
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), row.guid, sizeof row.guid);
        if (!slot_of(id)) open_slot(i, row);
        // Looked up again because the open may have failed; the row is still listed then, with no
        // gyro reading.
        if (GamepadSlot *slot = slot_of(id)) read_gyro(*slot, row, gyro_wanted);
    }
    for (GamepadSlot &slot : slots) {
        if (!slot.controller) continue;
        bool listed = false;
        for (int i = 0; i < count; i++) listed |= list[i].instance_id == slot.instance_id;
        if (!listed) close_slot(slot);
    }
    return count;
}

uint32_t zel_gamepad_button_mask(int instance_id) {
    GamepadSlot *slot = slot_of(instance_id);
    if (!slot) return 0;
    uint32_t mask = 0;
    for (int b = 0; b < ZEL_GAMEPAD_BUTTONS; b++)
        if (SDL_GameControllerGetButton(slot->controller, (SDL_GameControllerButton)b)) mask |= 1u << b;
    return mask;
}

bool zel_gamepad_is_idle(int instance_id) {
    GamepadSlot *slot = slot_of(instance_id);
    if (!slot) return true;
    if (zel_gamepad_button_mask(instance_id)) return false;
    // Triggers are axes too. A value of 7999 still counts as idle, 8000 or -8000 does not.
    for (int a = 0; a < ZEL_GAMEPAD_AXES; a++) {
        int value = SDL_GameControllerGetAxis(slot->controller, (SDL_GameControllerAxis)a);
        if (value < -7999 || value > 7999) return false;
    }
    return true;
}

bool zel_gamepad_is_open(int instance_id) { return slot_of(instance_id) != nullptr; }

void close_all_gamepads() {
    for (GamepadSlot &slot : slots) close_slot(slot);
}
