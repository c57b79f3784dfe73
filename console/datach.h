// The Datach barcode reader of board 157: the module stream of a swiped code
// (the DatachReader record of console/cart.h, saved with the cartridge) and
// its playback against the CPU cycle count.
#pragma once

#include <stdint.h>

#include "console/cart.h"

// The module under the reader at a CPU cycle: 1 light (space), 0 dark (bar).
// Before the swipe starts, after its last module and with no swipe at all
// (cycles per module 0) it is 0.
uint8_t datach_module_bit(const DatachReader *reader, uint64_t cycle);
