// The sound processor and DMA unit stood in for: the master clock's calls
// are logged, DMA steals as many cycles as a test asks for.
#include "console/apu.h"
#include "console/bus.h"
#include "console/machine.h"
#include "console/trace.h"
#include "tests/bus/fakes.h"

void apu_power_on(void) {}
void apu_cycle(void) {
    fake_note('A');
}
void apu_write(uint16_t, uint8_t) {
    fake.apu_writes++;
}
uint8_t apu_status_read(void) {
    return fake.status_value;
}
uint8_t apu_port_read(int port) {
    fake.port_reads[port & 1]++;
    return fake.port_bit[port & 1];
}
void apu_irq_update(void) {
    fake_note('I');
    hw.irq_line = fake.irq_out;
}
void apu_audio_init(bool, int) {}
void apu_set_audio_stage(int) {}
int apu_audio_stage(void) {
    return 1;
}
int apu_audio_read(int16_t *, int) {
    return 0;
}
void apu_set_buttons(int, uint8_t) {}
void apu_dump_state(FILE *out) {
    fprintf(out, "apu.fake 1\n");
}
uint64_t apu_state_hash(uint64_t seed) {
    return hash_combine(seed, 0xA9);
}

bool dma_halt_wanted(void) {
    return hw.cpu_reading && fake.dma_pending > 0;
}
void dma_cycle(void) {
    fake_note('S');
    fake.dma_pending--;
    hw_read(fake.dma_address ? fake.dma_address : hw.cpu_addr);
}
void dmc_abort_settle(void) {
    if (fake.log_settles) fake_note('X');
}
// The rule reads data_driven itself: only an access that drove the bus conflicts.
bool dma_port_read_conflict(void) {
    return fake.port_conflict && hw.data_driven;
}
