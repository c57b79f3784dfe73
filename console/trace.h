// Traces, dumps and hashes: the running bus-cycle trace hash with its optional
// text trace, the memory hash and dump, and hash_combine.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "console/host_interface.h"

// The mixing step of every state and trace hash in the machine.
static inline uint64_t hash_combine(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

// Polynomial hash h = h * 131 + element over a byte sequence.
uint64_t hash_bytes(const uint8_t *bytes, uint32_t count);

void trace_note_access(uint16_t address, uint8_t value, uint8_t is_write);
void trace_note_dma(uint8_t halt);
void trace_bus_cycle(uint8_t last, uint8_t data_bus);

void memory_dump_write(FILE *out);
uint64_t memory_hash(void);
