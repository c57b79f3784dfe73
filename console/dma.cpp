// The 2A03's two DMA engines: the OAM transfer started by $4014 and the DMC
// sample fetch. They halt the CPU on a read cycle and then take get (read) and
// put (write) cycles by the sound processor's phase; each stolen cycle is one
// dma_cycle, which the master clock runs with full CPU-cycle timing around it.
#include "console/apu.h"
#include "console/apu_state.h"
#include "console/bus.h"
#include "console/host_interface.h"
#include "console/machine.h"
#include "console/trace.h"

namespace {

// For the trace: the first stolen cycle in front of a CPU access is the one
// that halts the CPU.
void note_dma_cycle(void) {
    if (cyc_trace_enabled) trace_note_dma(hw_dma_stalls == 0 ? 1 : 0);
}

uint8_t dma_read(uint16_t address) {
    note_dma_cycle();
    return hw_read(address);
}

// The halted CPU's address is read again, with every side effect of a read.
void dummy_read(void) {
    dma_read(hw.cpu_addr);
}

void dmc_fetch(void) {
    apu.dmc_buffer = dma_read(apu.dmc_addr);
    apu.dmc_have_buffer = 1;
    apu.dmc_addr = apu.dmc_addr == 0xFFFF ? 0x8000 : (uint16_t)(apu.dmc_addr + 1);
    if (apu.dmc_bytes > 1) {
        apu.dmc_bytes -= 1;
    } else {
        apu.dmc_bytes = 0;
        if (apu.dmc_loop) {
            apu.dmc_addr = apu.dmc_sample_addr;
            apu.dmc_bytes = apu.dmc_sample_len;
        } else {
            apu.dmc_playing = 0;
            if (apu.dmc_irq_enable) apu.dmc_irq = 1;
        }
    }
    apu.dmc_dma = 0;
    apu.oam_dma_aligned = 0; // a running OAM transfer has to re-align
    apu.dmc_dma_cooldown = 2;
}

void oam_write_step(void) {
    if (!apu.oam_dma_aligned) {
        dummy_read();
        return;
    }
    note_dma_cycle();
    hw_bus_write_dma(0x2004, apu.oam_dma_value);
    if (apu.oam_dma_index == 255) apu.oam_dma = apu.oam_dma_aligned = 0;
    apu.oam_dma_index += 1;
}

} // namespace

bool dma_halt_wanted(void) {
    if (!hw.cpu_reading) return false;
    return apu.oam_dma || (apu.dmc_dma && (apu.dmc_playing || apu.implicit_abort));
}

void dma_cycle(void) {
    const uint8_t p = extra_scanlines.active ? (uint8_t)(hw.cycles & 1) : apu.put;
    bool oam_side = true; // steps 3-5: a get cycle
    if (apu.oam_dma && apu.oam_dma_first) {
        apu.oam_dma_first = 0;
        if (p == 0)
            apu.oam_dma_halt = 1;
        else
            oam_side = false;
    } else if (p == 1) {
        oam_side = false;
    }

    if (!oam_side) {
        // Put cycle: the OAM write, unless a DMC fetch is waiting for its slot.
        if ((!apu.dmc_dma || apu.oam_dma) && !apu.oam_dma_halt)
            oam_write_step();
        else
            dummy_read();
        return;
    }

    if (apu.dmc_dma) {
        if (!apu.oam_dma) {
            if (apu.dmc_dma_halt)
                dummy_read();
            else
                dmc_fetch();
            apu.oam_dma_halt = apu.dmc_dma_halt = 0;
            return;
        }
        if (!apu.dmc_dma_halt) {
            dmc_fetch();
            apu.oam_dma_halt = apu.dmc_dma_halt = 0;
            return;
        }
        // During OAM DMA the DMC's halt is absorbed by this OAM cycle.
    }

    if (apu.oam_dma_halt) {
        dummy_read();
    } else {
        apu.oam_dma_value = dma_read((uint16_t)(apu.oam_dma_page << 8 | apu.oam_dma_index));
        apu.oam_dma_aligned = 1;
    }
    apu.oam_dma_halt = apu.dmc_dma_halt = 0;
}

bool oam_dma_active(void) {
    return apu.oam_dma != 0;
}

void dmc_abort_settle(void) {
    if (apu.dmc_dma) apu.implicit_abort = 0;
}

// Two rules of the hardware meet in a port read made by a DMA read cycle
// while the CPU sits on $4000-$401F: the 2A03 still decodes the DMA address's
// low bits as its own registers, so the port is read and clocked. The DMC
// fetch's byte takes the port's bits over the upper bits the memory drove
// (that is what the sample byte and the open bus then show), while the OAM
// transfer's read keeps the driven byte. This is the one place that decides.
// AccuracyCoin's "DMC DMA Bus Conflicts" row fails (error 2) when the DMC
// fetch keeps the driven byte; its "DMA + $4016 Read" and "APU Register
// Activation" rows pass either way for the OAM read (their OAM reads of page
// $40 meet no driven byte), so they leave the OAM half as it stands.
bool dma_port_read_conflict(void) {
    return apu.oam_dma && hw.data_driven;
}
