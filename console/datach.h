// The Datach barcode reader of board 157: the module stream of a swiped code
// (the DatachReader record of console/cart.h, saved with the cartridge) and
// its playback against the CPU cycle count.
#pragma once

#include <stdint.h>

#include "console/cart.h"

// The longest and slowest module a swipe may have.
enum { DATACH_MODULE_CYCLES_MAX = 1000000 };

// Whether `count` characters of `digits` (no terminator needed) are an
// EAN-13, UPC-A or EAN-8 code with a valid check digit, swiped at 1 to
// DATACH_MODULE_CYCLES_MAX CPU cycles per module.
bool datach_code_valid(const char *digits, int count, uint64_t cycles_per_module);
// Builds the module stream of the code into the reader, swiped from
// `start_cycle` on. False (the reader untouched) when the code is refused.
bool datach_set_barcode(DatachReader *reader, const char *digits, int count,
                        uint64_t cycles_per_module, uint64_t start_cycle);
// The module under the reader at a CPU cycle: 1 light (space), 0 dark (bar).
// Before the swipe starts, after its last module and with no swipe at all
// (cycles per module 0) it is 0.
uint8_t datach_module_bit(const DatachReader *reader, uint64_t cycle);
