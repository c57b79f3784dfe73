// The header in front of a ROM dump that identification leaves out: a
// 512-byte copier header (the file is 512 bytes past a whole KiB) or a
// 16-byte iNES header ("NES" 1A), the latter winning where both fit. Digests
// of "the ROM" are taken over what follows, so the same dump matches with
// any header or none.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

inline size_t rom_header_bytes(const uint8_t *data, size_t size) {
    size_t skip = size % 1024 == 512 ? 512 : 0;
    if (size > 16 && memcmp(data, "NES\x1A", 4) == 0) skip = 16;
    return skip;
}
