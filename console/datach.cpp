// The Datach barcode reader: the EAN encoder and the playback of the module
// stream.
#include "console/datach.h"

#include <string.h>

namespace {

// The EAN left-hand odd-parity (L) codes of the digits, 7 modules each, a 1
// a bar. The right-hand (R) code is its complement, the even-parity (G) code
// the R code read backwards.
const uint8_t ean_l_code[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
// Which of the six left digits of an EAN-13 code take their G code (bit 5
// the first of them), by the leading digit.
const uint8_t ean13_g_digits[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

enum { QUIET_BEFORE = 33, QUIET_AFTER = 32 };

uint8_t r_code(int digit) {
    return (uint8_t)(ean_l_code[digit] ^ 0x7F);
}

uint8_t g_code(int digit) {
    const uint8_t r = r_code(digit);
    uint8_t g = 0;
    for (int bit = 0; bit < 7; bit++)
        if (r & (1 << bit)) g |= (uint8_t)(1 << (6 - bit));
    return g;
}

struct Stream {
    uint8_t modules[sizeof(DatachReader::modules)];
    uint32_t count;
};

// Modules as the reader sees them: light is 1, so a bar (a 1 in the code)
// is stored as 0.
void put_bars(Stream *s, uint8_t code, int width) {
    for (int bit = width - 1; bit >= 0; bit--) s->modules[s->count++] = (code >> bit) & 1 ? 0 : 1;
}

void put_light(Stream *s, int count) {
    for (int i = 0; i < count; i++) s->modules[s->count++] = 1;
}

} // namespace

bool datach_code_valid(const char *digits, int count, uint64_t cycles_per_module) {
    if (cycles_per_module < 1 || cycles_per_module > DATACH_MODULE_CYCLES_MAX) return false;
    if (!digits || (count != 8 && count != 12 && count != 13)) return false;
    // Weight 1 for the check digit, then 3, 1, 3 ... towards the front.
    int sum = 0;
    for (int i = 0; i < count; i++) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        sum += (digits[i] - '0') * (((count - 1 - i) & 1) ? 3 : 1);
    }
    return sum % 10 == 0;
}

bool datach_set_barcode(DatachReader *reader, const char *digits, int count,
                        uint64_t cycles_per_module, uint64_t start_cycle) {
    if (!reader || !datach_code_valid(digits, count, cycles_per_module)) return false;
    int d[13];
    // UPC-A is EAN-13 with a leading 0.
    const int offset = count == 12 ? 1 : 0;
    d[0] = 0;
    for (int i = 0; i < count; i++) d[i + offset] = digits[i] - '0';
    const int length = count + offset;

    Stream s = {};
    put_light(&s, QUIET_BEFORE);
    put_bars(&s, 0x5, 3); // start guard: bar, space, bar
    if (length == 13) {
        const uint8_t g_digits = ean13_g_digits[d[0]];
        for (int i = 1; i <= 6; i++)
            put_bars(&s, (g_digits >> (6 - i)) & 1 ? g_code(d[i]) : ean_l_code[d[i]], 7);
    } else {
        for (int i = 0; i < 4; i++) put_bars(&s, ean_l_code[d[i]], 7);
    }
    put_bars(&s, 0x0A, 5); // centre guard: space, bar, space, bar, space
    for (int i = length == 13 ? 7 : 4; i < length; i++) put_bars(&s, r_code(d[i]), 7);
    put_bars(&s, 0x5, 3); // end guard
    put_light(&s, QUIET_AFTER);

    memset(reader->modules, 0, sizeof reader->modules);
    memcpy(reader->modules, s.modules, s.count);
    reader->count = s.count;
    reader->cycles_per_module = (uint32_t)cycles_per_module;
    reader->start_cycle = start_cycle;
    return true;
}

uint8_t datach_module_bit(const DatachReader *reader, uint64_t cycle) {
    if (reader->cycles_per_module == 0 || cycle < reader->start_cycle) return 0;
    const uint64_t index = (cycle - reader->start_cycle) / reader->cycles_per_module;
    // A loaded record's count is never trusted past the stream's room.
    const uint32_t count = reader->count < sizeof reader->modules ? reader->count
                                                                  : (uint32_t)sizeof reader->modules;
    return index < count ? (uint8_t)(reader->modules[index] & 1) : 0;
}
