// The disk system's calls into the event ring, the RAM views and the
// machine's disk links, for test programs that build the cartridge code
// alone and do not look at them.
#include "console/event_ring.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/ram_views.h"

void event_ring_push(uint16_t, int16_t, uint32_t) {}
void event_ring_push_value(uint16_t, int16_t, uint32_t, uint32_t) {}
void ram_view_store_watch(uint16_t, uint8_t) {}
bool ram_view_watched(uint16_t) {
    return false;
}
DiskSystemLinks disk_system_links;
uint32_t event_ring_frame;
bool hw_peek(uint16_t, uint8_t *) {
    return false;
}
extern "C" {
uint32_t hw_dma_stalls;
}
