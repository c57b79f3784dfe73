// The game window's live input: this frame's keyboard and controller state
// for the bindings, the scripted virtual game controller of --virtual-pad,
// and the Zapper aimed with the mouse.
#pragma once

#include <stdint.h>

#include "host/input_bindings.h"

// SDL's key state (or a key the control server holds) and every open
// controller's buttons, axes and GUID, after the frame's events.
void input_snapshot(InputSnapshot *out);

// An SDL virtual game controller "Velmorant virtual controller" with 6 axes
// and 21 buttons, opened, so that the controller list includes it. False
// with "virtual controller: ..." on standard error when SDL refuses.
bool attach_virtual_controller(void);
void detach_virtual_controller(void);
bool virtual_controller_attached(void);
// Sets one button of the virtual controller (the control server's holds).
bool virtual_controller_set_button(int button, bool down);
// Applies every script step due at the window frame counter `frame`, in
// order, and prints "[cyc input] f=N virtual controller step K" after any.
// Returns how many were applied.
int virtual_controller_apply_steps(uint32_t frame);

// Once per emulated frame: the Zapper's aim and trigger from the mouse, when
// a Zapper is connected and the control server does not aim it. The left
// button is the trigger; [Zapper] Mouse off, or the mouse outside the
// window, aims off the picture.
void update_zapper_from_mouse(void);
// The trigger stays off until the mouse button is let go (set when the menu
// closes, so that the click that closed it does not fire).
void zapper_trigger_latch_set(void);
// Where the mouse aims in the logical picture, (-1, -1) when outside it.
void zapper_mouse_aim(int *x, int *y);
