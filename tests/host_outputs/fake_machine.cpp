/*
 * Answers the machine functions from one global struct, so a test sets up what the code under test
 * will see by assigning fields. The memory getters return pointers into that struct, not copies,
 * so writes through the non-const ones change the fake. State carries over between tests until
 * fake_machine_reset is called.
 */
#include "tests/host_outputs/fake_machine.h"

#include <string.h>

#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"

FakeMachine fake;

uint64_t cyc_trace_hash;
int32_t hw_observe_line = -1;

void fake_machine_reset(void) {
    memset(&fake, 0, sizeof fake);
    fake.ciram_size = 2048;
    for (uint32_t i = 0; i < 8; i++) fake.bank_at[i] = i;
    cyc_trace_hash = 0;
    hw_observe_line = -1;
}

uint32_t hw_save_region_size(int region) {
    return region == 0 || region == 1 ? fake.save_size[region] : 0;
}

bool hw_save_region_get(int region, uint8_t *buffer, uint32_t size) {
    // The size must match exactly, and a null buffer is accepted only for size 0. Regions other
    // than 0 and 1 have size 0, so a zero-sized request for them succeeds.
    if (hw_save_region_size(region) != size || (!buffer && size)) return false;
    if (size) memcpy(buffer, fake.save[region], size);
    return true;
}

bool hw_save_region_put(int region, const uint8_t *buffer, uint32_t size) {
    // A refused put changes neither the saved bytes nor the count of puts.
    if (fake.save_put_refuses || hw_save_region_size(region) != size || (!buffer && size))
        return false;
    if (size) memcpy(fake.save[region], buffer, size);
    fake.save_puts++;
    return true;
}

const uint32_t *hw_frame_rgb(void) {
    return fake.frame_rgb;
}
const uint16_t *hw_ppu_frame(void) {
    return fake.ppu_frame;
}
uint8_t *hw_cpu_ram(void) {
    return fake.cpu_ram;
}
uint8_t *hw_ciram(uint32_t *size) {
    *size = fake.ciram_size;
    return fake.ciram;
}
uint8_t *hw_prg_ram(uint32_t *size) {
    *size = fake.prg_ram_size;
    // Size 0 is reported together with a null pointer.
    return fake.prg_ram_size ? fake.prg_ram : nullptr;
}
uint8_t *hw_chr_ram(uint32_t *size) {
    *size = fake.chr_ram_size;
    return fake.chr_ram_size ? fake.chr_ram : nullptr;
}
uint8_t *hw_oam(void) {
    return fake.oam;
}
uint8_t *hw_palette_ram(void) {
    return fake.palette;
}
uint64_t hw_cycles(void) {
    return fake.cycles;
}
uint64_t hw_memory_hash(void) {
    return fake.memory_hash;
}
uint64_t hw_state_hash(void) {
    return fake.state_hash;
}

void cpu_snapshot(CpuSnapshot *out) {
    *out = CpuSnapshot{fake.pc, fake.a, fake.x,           fake.y,
                       fake.s,  fake.p, fake.nmi_pending, fake.irq_pending};
}

void run_set_observer(void (*observer)(void)) {
    fake.observer = observer;
}

uint32_t hw_prg_bank4(uint16_t address) {
    // Each 4 KB page has its own entry: $C000 gives (0xC000 - 0x8000) >> 12 = 4.
    return address >= 0x8000 ? fake.bank_at[(address - 0x8000) >> 12] : 1u << 18;
}
