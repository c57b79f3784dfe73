// Fuzz target of the patch appliers. An input is a flags byte, a 16-bit
// little-endian source length, the source and then the patch. With flag bit
// 0 set a BPS patch gets its footer's source and patch CRCs made right, so
// that inputs reach the command loop instead of stopping at the checksums.
// Patches may ask for any amount of memory: the libFuzzer run caps single
// allocations (ASAN_OPTIONS in its test), and a refused allocation must end
// in a failed patch.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "launcher/rom_checksums.h"
#include "launcher/rom_patch.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void put_le32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

void check(bool ok, uint8_t *out, size_t size) {
    if (!ok) {
        if (out) abort(); // a failure returns nothing
        return;
    }
    // Touch every byte of the result, so a short buffer is found.
    uint8_t sum = 0;
    for (size_t i = 0; i < size; i++) sum ^= out[i];
    volatile uint8_t kept = sum;
    (void)kept;
    free(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    size_t source_size = (size_t)data[1] | (size_t)data[2] << 8;
    data += 3;
    size -= 3;
    if (source_size > size) source_size = size;
    std::vector<uint8_t> source(data, data + source_size);
    std::vector<uint8_t> patch(data + source_size, data + size);
    if ((flags & 1) && patch.size() > 18 && memcmp(patch.data(), "BPS1", 4) == 0) {
        uint8_t *footer = patch.data() + patch.size() - 12;
        put_le32(footer, crc32_compute(source.data(), source.size()));
        put_le32(footer + 8, crc32_compute(patch.data(), patch.size() - 4));
    }
    typedef bool (*Applier)(const uint8_t *, size_t, const uint8_t *, size_t, uint8_t **, size_t *);
    for (Applier applier : {apply_ips_patch, apply_bps_patch, apply_rom_patch}) {
        uint8_t *out = nullptr;
        size_t out_size = 0;
        bool ok = applier(source.data(), source.size(), patch.data(), patch.size(), &out, &out_size);
        check(ok, out, out_size);
    }
    return 0;
}
