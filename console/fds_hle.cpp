// The disk system's high-level helpers. Until the automatic swap and the
// fast load are built, the hooks the drive calls do nothing.
#include "console/fds_hle.h"

#include "console/machine.h"

namespace {

uint8_t hle_state[FDS_HLE_STATE_SIZE];

} // namespace

void fds_hle_on_data_access(void) {}
void fds_hle_on_ready(void) {}
void fds_hle_on_rewind(void) {}
void fds_hle_on_status_read(void) {}
void fds_hle_on_power_on(void) {}
void fds_hle_cancel(void) {}
void fds_hle_prg_read(uint16_t address) {
    (void)address;
}
void fds_hle_tick(void) {}
uint64_t fds_hle_state_hash(uint64_t h) {
    return h;
}
uint8_t *fds_hle_state_blob(uint32_t *size) {
    if (size) *size = sizeof hle_state;
    return hle_state;
}
