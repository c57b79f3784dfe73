/* Game code of a stand-in module that claims some addresses of the supported
 * cartridge: wherever an instruction starts with one of the two-cycle
 * opcodes below in PRG ROM, it runs that instruction itself, through the
 * host's exports, with the bus cycles, interrupt poll and trace report the
 * interpreter makes. A run with it must be the same, cycle for cycle, as a
 * run on the interpreter alone. The code bytes come from the generated copy
 * of the cartridge's PRG ROM, as a recompiled module holds them. */
#include "cpu_cycle.h"
#include "cyc_nubrix.h"

extern const uint32_t stand_in_prg_size;
extern const uint8_t stand_in_prg[];

enum { BANK_RAM = 1u << 19, BANK_UNMAPPED = 1u << 18 };

/* The PRG ROM byte mapped at address, when one is. */
static bool rom_byte(uint16_t address, uint8_t *out) {
    if (address < 0x8000 || !hw_prg_is_rom(address)) return false;
    const uint32_t bank = hw_prg_bank4(address);
    if (bank & (BANK_RAM | BANK_UNMAPPED)) return false;
    const uint32_t offset = bank * 4096u + (address & 0xFFFu);
    if (offset >= stand_in_prg_size) return false;
    *out = stand_in_prg[offset];
    return true;
}

static bool claimed(uint8_t opcode) {
    switch (opcode) {
    case 0xE8:
    case 0xC8:
    case 0xCA:
    case 0x88: /* INX INY DEX DEY */
    case 0xAA:
    case 0xA8:
    case 0x8A:
    case 0x98: /* TAX TAY TXA TYA */
    case 0x18:
    case 0x38:
    case 0xEA: /* CLC SEC NOP */
    case 0xA9:
    case 0xA2:
    case 0xA0: /* LDA LDX LDY # */
    case 0xC9:
    case 0xE0:
    case 0xC0: /* CMP CPX CPY # */
    case 0x29:
    case 0x09:
    case 0x49: /* AND ORA EOR # */ return true;
    default: return false;
    }
}

bool cyc_nubrix_has_native(uint16_t pc) {
    uint8_t opcode, operand;
    return rom_byte(pc, &opcode) && claimed(opcode) && rom_byte((uint16_t)(pc + 1), &operand);
}

void cyc_nubrix_run_native(void) {
    const uint16_t pc = cpu.pc;
    uint8_t opcode, operand;
    if (!rom_byte(pc, &opcode) || !rom_byte((uint16_t)(pc + 1), &operand)) return;

    cpu_fetch_start(pc);
    hw_read_rom(pc, opcode);
    hw_cycle_finish(0);
    /* The fetch was the first cycle of an interrupt sequence instead. */
    if (cpu_interrupt_due()) {
        cpu_interrupt(0);
        return;
    }

    /* The second cycle reads the operand (or the byte after an implied
     * opcode), polls the interrupt inputs and ends the instruction. */
    cpu_rom_cycle((uint16_t)(pc + 1), operand, CPU_POLL_LAST);

    uint16_t length = 2;
    switch (opcode) {
    case 0xE8:
        cpu_set_nz(++cpu.x);
        length = 1;
        break;
    case 0xC8:
        cpu_set_nz(++cpu.y);
        length = 1;
        break;
    case 0xCA:
        cpu_set_nz(--cpu.x);
        length = 1;
        break;
    case 0x88:
        cpu_set_nz(--cpu.y);
        length = 1;
        break;
    case 0xAA:
        cpu_set_nz(cpu.x = cpu.a);
        length = 1;
        break;
    case 0xA8:
        cpu_set_nz(cpu.y = cpu.a);
        length = 1;
        break;
    case 0x8A:
        cpu_set_nz(cpu.a = cpu.x);
        length = 1;
        break;
    case 0x98:
        cpu_set_nz(cpu.a = cpu.y);
        length = 1;
        break;
    case 0x18:
        cpu.c = 0;
        length = 1;
        break;
    case 0x38:
        cpu.c = 1;
        length = 1;
        break;
    case 0xEA: length = 1; break;
    case 0xA9: cpu_set_nz(cpu.a = operand); break;
    case 0xA2: cpu_set_nz(cpu.x = operand); break;
    case 0xA0: cpu_set_nz(cpu.y = operand); break;
    case 0xC9: cpu_compare(cpu.a, operand); break;
    case 0xE0: cpu_compare(cpu.x, operand); break;
    case 0xC0: cpu_compare(cpu.y, operand); break;
    case 0x29: cpu_set_nz(cpu.a &= operand); break;
    case 0x09: cpu_set_nz(cpu.a |= operand); break;
    case 0x49: cpu_set_nz(cpu.a ^= operand); break;
    }
    cpu.pc = (uint16_t)(pc + length);
}
