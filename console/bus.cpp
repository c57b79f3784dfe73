// The CPU bus: the read and write decoders with the open-bus state, the
// 2A03's internal registers and the RAM write watch.
#include "console/bus.h"
#include "console/apu.h"
#include "console/cart.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/ppu.h"
#include "console/ram_views.h"
#include "console/trace.h"

namespace {

void ram_watch_nothing(uint16_t, uint8_t) {}

// One mark per row of the RAM-view index: the bus tests rows 0-2047 (CPU
// RAM), the disk system's board the rows of its RAM.
uint8_t ram_watch[RAM_VIEW_INDEX_ROWS];
HwRamWatchCallback ram_watch_callback = ram_watch_nothing;

// $4016/$4017 as the 2A03 drives them: the top three bits stay what the bus
// held, the low ones come from the port (a pad's serial bit, or the Zapper's
// trigger and light sensor). The port is clocked either way. While DMA owns
// the bus and the same access already drove it, the port's bits are lost.
uint8_t port_read(int port, uint8_t byte) {
    const uint8_t serial = apu_port_read(port) ? 1 : 0;
    uint8_t value;
    if (zapper.port == port + 1) {
        const bool light_seen = zapper.dot_counter < zapper.light_until;
        value = (uint8_t)((byte & 0xE0) | (light_seen ? 0 : 0x08) | (zapper.trigger ? 0x10 : 0));
    } else {
        value = (uint8_t)((byte & 0xE0) | serial);
    }
    if (dma_port_read_conflict()) return hw.data_bus;
    hw.data_bus = value;
    return value;
}

void bus_write(uint16_t a, uint8_t value) {
    if (cyc_trace_enabled) trace_note_access(a, value, 1);
    // The MMC5 listens to the whole bus (its PPU register mirrors, its sound).
    if (cart.mapper == 5 && a < 0x4020) mapper_cpu_write(a, value);
    if (a < 0x2000) {
        const uint16_t offset = a & 0x7FF;
        if (ram_watch[offset] && hw.ram[offset] != value) ram_watch_callback(offset, value);
        hw.ram[offset] = value;
    } else if (a < 0x4000) {
        ppu_register_write(a, value);
    } else if (a < 0x4018) {
        apu_write(a, value);
    } else if (a >= 0x4020) {
        mapper_cpu_write(a, value);
    }
    hw.data_bus = value;
    hw.internal_bus = value;
}

} // namespace

extern "C" uint8_t hw_read(uint16_t a) {
    hw.data_driven = 0;
    uint8_t byte;
    if (a >= 0x8000) {
        const uint32_t entry = cart.prg_map[(a >> 12) & 7] | (a & 0xFFFu);
        if (entry & PRG_MAP_UNMAPPED) {
            byte = hw.data_bus;
        } else {
            byte = (entry & PRG_MAP_RAM) ? cart.cart_ram[entry & 0x1FFFF] : cart.prg[entry];
            hw.data_driven = 1;
        }
        hw.data_bus = byte;
        mapper_prg_read_observe(a, byte);
    } else if (a < 0x2000) {
        byte = hw.ram[a & 0x7FF];
        hw.data_bus = byte;
        hw.data_driven = 1;
    } else if (a < 0x4000) {
        byte = ppu_register_read(a);
        hw.data_bus = byte;
        hw.data_driven = 1;
    } else if (a < 0x4020) {
        byte = hw.data_bus;
    } else {
        uint8_t driven = hw.data_bus;
        if (mapper_cpu_read(a, &driven)) {
            hw.data_bus = driven;
            hw.data_driven = 1;
        }
        byte = hw.data_bus;
    }

    // While the CPU's own cycle addresses $4000-$401F, the 2A03's internal
    // registers answer to the low five address bits of any access outside the
    // picture processor, so DMA reads made during such a cycle reach them.
    if ((hw.cpu_addr & 0xFFE0) == 0x4000 && (a & 0xE000) != 0x2000) {
        const unsigned reg = a & 0x1F;
        if (reg == 0x15) {
            // The status byte never reaches the external data bus.
            byte = apu_status_read();
            if (cyc_trace_enabled) trace_note_access(a, byte, 0);
            return byte;
        }
        if (reg == 0x16 || reg == 0x17) byte = port_read((int)(reg - 0x16), byte);
    }

    hw.internal_bus = byte;
    if (cyc_trace_enabled) trace_note_access(a, byte, 0);
    return byte;
}

extern "C" uint8_t hw_read_rom(uint16_t a, uint8_t byte) {
    mapper_prg_read_observe(a, byte);
    hw.data_driven = 1;
    hw.data_bus = byte;
    hw.internal_bus = byte;
    if (cyc_trace_enabled) trace_note_access(a, byte, 0);
    return byte;
}

extern "C" void hw_write(uint16_t a, uint8_t value) {
    bus_write(a, value);
}

void hw_bus_write_dma(uint16_t a, uint8_t value) {
    bus_write(a, value);
}

extern "C" bool hw_irq_line(void) {
    return hw.irq_line != 0;
}

extern "C" uint32_t hw_prg_bank4(uint16_t a) {
    return cart.prg_map[(a >> 12) & 7] >> 12;
}

void hw_ram_watch_clear(void) {
    for (uint8_t &watched : ram_watch) watched = 0;
}

void hw_ram_watch_set(uint32_t row, bool watched) {
    if (row < RAM_VIEW_INDEX_ROWS) ram_watch[row] = watched ? 1 : 0;
}

bool hw_ram_watched(uint32_t row) {
    return row < RAM_VIEW_INDEX_ROWS && ram_watch[row] != 0;
}

void hw_ram_watch_callback(HwRamWatchCallback callback) {
    ram_watch_callback = callback ? callback : ram_watch_nothing;
}
