// The sound processor (2A03/2A07 audio, frame counter, controller ports) and
// the two DMA engines that share its state record.
#pragma once

#include <stdint.h>
#include <stdio.h>

// The length-counter load table, indexed by the written value >> 3 (the
// MMC5's pulses use it too).
inline constexpr uint8_t apu_length_table[32] = {
    10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
    12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};

void apu_power_on(void);
// One step per CPU cycle at master tick 0.
void apu_cycle(void);
void apu_write(uint16_t address, uint8_t value);
uint8_t apu_status_read(void);
// $4016/$4017 shift-register bit 7; arms the shift two steps later.
uint8_t apu_port_read(int port);
// At the IRQ sample tick: forms the CPU IRQ input of HwState and latches the
// frame IRQ request of this cycle.
void apu_irq_update(void);
void apu_audio_init(bool on, int sample_rate);
void apu_set_audio_stage(int stage);
int apu_audio_stage(void);
int apu_audio_read(int16_t *buffer, int count);
void apu_set_buttons(int port, uint8_t buttons);
// The "APU " section: the state record, APU_STATE_SIZE bytes.
enum { APU_STATE_SIZE = 132 };
const void *apu_state_blob(uint32_t *size);
// Replaces the record with a saved "APU " section; false (nothing changed)
// unless the size is the record's.
bool apu_state_load(const void *data, uint32_t size);
void apu_dump_state(FILE *out);
uint64_t apu_state_hash(uint64_t seed);
void apu_channel_outputs(uint8_t out[5]);

// ---- DMA ----------------------------------------------------------------
// The CPU is in a read cycle and a DMC fetch or OAM DMA wants the bus.
bool dma_halt_wanted(void);
// One stolen cycle.
void dma_cycle(void);
bool oam_dma_active(void);
// Called at the end of every CPU bus cycle (of a stolen cycle too), before
// the next cycle's sound step: an implicit-abort request lives through the
// DMA check of the cycle after the step that raised it, and no longer.
void dmc_abort_settle(void);
// A controller-port read made by an OAM DMA read cycle (the CPU halted on
// $4000-$401F, the DMA address's low bits on $16/$17) loses the port's bits
// when the memory already drove the data bus in the same access: true then,
// and the byte stays hw.data_bus; the port has been clocked all the same. A
// DMC fetch in the same situation gets the port's bits under the driven upper
// bits. One rule, used by every place that reads a port; it reads
// hw.data_driven itself.
bool dma_port_read_conflict(void);
