// CRC-32 (reflected polynomial 0xEDB88320, initial and final inversion), as
// cartridge images, their database rows, mod hook signatures and PNG chunks
// use it.
#pragma once

#include <stdint.h>

// The CRC of `bytes` continued from `crc` (0 to start): crc32_update of two
// pieces in turn equals that of both together.
uint32_t crc32_update(uint32_t crc, const uint8_t *bytes, uint32_t length);
