// A NES 2.0 image for any board of the table, built from a few bytes: the
// cartridge targets reach every board without needing a ROM of each.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// `choice` picks the board, the next bytes its submapper, header flags and
// ROM sizes. PRG ROM is NOPs that loop back to the reset vector ($8000).
std::vector<uint8_t> fuzz_cart_image(const uint8_t *choice, size_t size);
