// The Datach barcode reader: playback of the module stream.
#include "console/datach.h"

uint8_t datach_module_bit(const DatachReader *reader, uint64_t cycle) {
    if (reader->cycles_per_module == 0 || cycle < reader->start_cycle) return 0;
    const uint64_t index = (cycle - reader->start_cycle) / reader->cycles_per_module;
    // A loaded record's count is never trusted past the stream's room.
    const uint32_t count = reader->count < sizeof reader->modules ? reader->count
                                                                  : (uint32_t)sizeof reader->modules;
    return index < count ? (uint8_t)(reader->modules[index] & 1) : 0;
}
