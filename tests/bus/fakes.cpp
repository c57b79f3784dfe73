#include "tests/bus/fakes.h"

#include <string.h>

#include "console/apu.h"
#include "console/cart.h"
#include "console/cpu.h"
#include "console/frame_runner.h"
#include "console/machine.h"
#include "console/mapper.h"
#include "console/palette.h"
#include "console/ppu.h"
#include "console/trace.h"

std::string fake_log;
bool fake_logging;
FakeMachine fake;

void fake_note(char letter) {
    if (fake_logging) fake_log += letter;
}

void fake_reset(void) {
    memset(&fake, 0, sizeof fake);
    fake_log.clear();
    fake_logging = false;
}

// ---- cartridge ---------------------------------------------------------------

CartState cart;
static uint8_t prg_rom[32768];
static uint8_t chr_ram[8192];

void fake_cartridge(const uint8_t *program, uint32_t length) {
    memset(&cart, 0, sizeof cart);
    memset(prg_rom, 0xEA, sizeof prg_rom);
    if (program) memcpy(prg_rom, program, length);
    prg_rom[0x7FFC] = 0x00;
    prg_rom[0x7FFD] = 0x80;
    memset(chr_ram, 0, sizeof chr_ram);
    cart.prg = prg_rom;
    cart.prg_size = sizeof prg_rom;
    cart.prg_pages = 8;
    cart.chr = chr_ram;
    cart.chr_size = sizeof chr_ram;
    cart.chr_is_ram = 1;
    cart.chr_ram_size = sizeof chr_ram;
    cart.chr_pages = 8;
}

void mapper_power_on(void) {
    for (uint32_t i = 0; i < 8; i++) cart.prg_map[i] = i * 4096;
}
bool mapper_cpu_read(uint16_t, uint8_t *byte) {
    if (!fake.board_drives) return false;
    *byte = fake.board_value;
    return true;
}
void mapper_cpu_write(uint16_t, uint8_t) { fake.board_writes++; }
void mapper_prg_read_observe(uint16_t, uint8_t) { fake.rom_observes++; }
void mapper_cpu_clock(void) { fake_note('B'); }
void mapper_end_of_cycle(void) { fake_note('D'); }
bool mapper_irq_line(void) { return false; }
double mapper_audio_sample(void) { return 0.0; }
bool board_has_expansion_audio(void) { return false; }
void cart_dump(FILE *out) { fprintf(out, "cart.mapper %u\n", cart.mapper); }
uint64_t cart_hash(uint64_t seed) { return hash_combine(seed, cart.mapper); }

static uint8_t save_span[16];
SaveRegionLayout cart_save_layout(int region_index) {
    SaveRegionLayout layout;
    memset(&layout, 0, sizeof layout);
    if (region_index == 0) {
        layout.span[0] = save_span;
        layout.length[0] = 10;
        layout.span[1] = save_span + 10;
        layout.length[1] = 6;
    }
    return layout;
}

extern "C" bool hw_prg_is_rom(uint16_t address) {
    return address >= 0x8000 && !(cart.prg_map[(address >> 12) & 7] & (PRG_MAP_RAM | PRG_MAP_UNMAPPED));
}
extern "C" bool hw_prg_is_stable(uint16_t) { return true; }

// ---- picture processor ---------------------------------------------------------

static uint16_t frame[256 * 240];
static uint8_t oam[256], palette_ram[32], ciram[4096];

void ppu_power_on(void) {
    fake.dots = 0;
    fake.dot_in_frame = 0;
}
void ppu_dot_first_half(void) {
    fake_note('1');
    fake.dots++;
    if (zapper.port) zapper.dot_counter++;
    if (fake.frame_dots == 0) return;
    fake.dot_in_frame++;
    if (hw_observe_line >= 0 && fake.dot_in_frame == (uint32_t)hw_observe_line * 341) {
        hw_observe_hit = 1;
        hw_frame_done = 1;
    }
    if (fake.dot_in_frame >= fake.frame_dots) {
        fake.dot_in_frame = 0;
        hw_frame_end_hit = 1;
        hw_frame_done = 1;
    }
}
void ppu_dot_second_half(void) { fake_note('2'); }
uint8_t ppu_register_read(uint16_t) {
    fake.ppu_reads++;
    return fake.ppu_read_value;
}
void ppu_register_write(uint16_t address, uint8_t value) {
    fake.ppu_writes++;
    fake.last_ppu_write_address = address;
    fake.last_ppu_write_value = value;
    fake.bus_at_ppu_write = hw.data_bus;
    if (address == 0x2004 && fake.oam_writes < 256) fake.oam_bytes[fake.oam_writes++] = value;
}
void ppu_dump_state(FILE *out) { fprintf(out, "ppu.dots %llu\n", (unsigned long long)fake.dots); }
uint64_t ppu_state_hash(uint64_t seed) { return hash_combine(seed, fake.dots); }
bool ppu_nmi_output(void) { return fake.nmi_output; }
uint16_t ppu_dot(void) { return (uint16_t)(fake.dot_in_frame % 341); }
uint16_t ppu_scanline(void) { return (uint16_t)(fake.dot_in_frame / 341); }
uint16_t *ppu_frame(void) { return frame; }
uint8_t *ppu_oam(void) { return oam; }
uint8_t *ppu_palette_ram(void) { return palette_ram; }
uint8_t *ppu_ciram(void) { return ciram; }

uint32_t nes_palette[512];
// Colour n is grey level n * 4 (so colours 0x40 and up are bright enough
// for the Zapper).
void nes_palette_build(void) {
    for (uint32_t i = 0; i < 512; i++) {
        const uint32_t level = (i * 4) & 0xFF;
        nes_palette[i] = 0xFF000000u | level << 16 | level << 8 | level;
    }
}

// ---- a small 6502 ------------------------------------------------------------------
// Enough of the interpreter for the frame runner: LDA #, LDA abs, STA abs,
// INC abs, JMP abs, NOP and JAM, cycle for cycle as the real chip does them.

extern "C" {
CpuState cpu;
const uint8_t cpu6502_op_length[256] = {};
uint8_t (*cyc_cpu_ram_read_policy)(uint16_t, uint16_t, uint8_t);
void (*cyc_cpu_rts_observer)(void);
}

static uint8_t read_cycle(uint16_t address, uint8_t last) {
    hw_cycle_start(address, HW_CYCLE_READ);
    const uint8_t value = hw_read(address);
    hw_cycle_finish(last);
    return value;
}

static void write_cycle(uint16_t address, uint8_t value, uint8_t last) {
    hw_cycle_start(address, HW_CYCLE_WRITE);
    hw_write(address, value);
    hw_cycle_finish(last);
}

void cpu_power(void) {
    memset(&cpu, 0, sizeof cpu);
    cpu.reset_pending = 1;
    cpu.reset_on_run = 1;
}

extern "C" void cpu_interrupt(uint8_t) {
    read_cycle(cpu.pc, 0);
    for (int i = 0; i < 3; i++) read_cycle((uint16_t)(0x100 + cpu.s--), 0);
    const uint8_t lo = read_cycle(0xFFFC, 0);
    const uint8_t hi = read_cycle(0xFFFD, 1);
    cpu.pc = (uint16_t)(hi << 8 | lo);
    cpu.i = 1;
    cpu.reset_pending = cpu.nmi_pending = cpu.irq_pending = 0;
}

extern "C" void cpu_jam(void) {
    read_cycle((uint16_t)(cpu.pc + 1), 0);
    read_cycle(0xFFFF, 0);
    read_cycle(0xFFFE, 0);
    read_cycle(0xFFFE, 0);
    cpu.jammed = 1;
}

void cpu_reset_sequence(void) {
    fake.reset_sequences++;
    cpu.reset_on_run = 0;
    hw_cycle_start(0, HW_CYCLE_IDLE);
    hw_cycle_finish(0);
    cpu_interrupt(0);
}

void cpu_jam_cycle(void) {
    fake.jam_cycles++;
    read_cycle(0xFFFF, 0);
}

void cpu_set_nmi_line(uint8_t level) {
    fake_note('N');
    if (level && !cpu.nmi_line) cpu.nmi_edge = 1;
    cpu.nmi_line = level;
}

static void set_nz(uint8_t value) {
    cpu.z = value == 0;
    cpu.n = value >> 7;
}

void cpu_step(void) {
    fake.steps++;
    const uint16_t pc = cpu.pc;
    hw_cycle_start(pc, HW_CYCLE_OPCODE);
    if (cyc_trace_enabled) cyc_trace_instruction(pc, cpu.a, cpu.x, cpu.y, cpu.s, cpu_p_traced());
    const uint8_t opcode = hw_read(pc);
    hw_cycle_finish(0);
    switch (opcode) {
    case 0xA9: cpu.a = read_cycle((uint16_t)(pc + 1), 1); set_nz(cpu.a); cpu.pc = (uint16_t)(pc + 2); break;
    case 0xAD:
    case 0x8D:
    case 0xEE:
    case 0x4C: {
        const uint8_t lo = read_cycle((uint16_t)(pc + 1), 0);
        const uint8_t hi = read_cycle((uint16_t)(pc + 2), opcode == 0x4C);
        const uint16_t address = (uint16_t)(hi << 8 | lo);
        cpu.pc = (uint16_t)(pc + 3);
        if (opcode == 0x4C) {
            cpu.pc = address;
        } else if (opcode == 0xAD) {
            cpu.a = read_cycle(address, 1);
            set_nz(cpu.a);
        } else if (opcode == 0x8D) {
            write_cycle(address, cpu.a, 1);
        } else {
            const uint8_t old = read_cycle(address, 0);
            write_cycle(address, old, 0);
            const uint8_t value = (uint8_t)(old + 1);
            write_cycle(address, value, 1);
            set_nz(value);
        }
        break;
    }
    case 0x02: cpu_jam(); break;
    default: read_cycle((uint16_t)(pc + 1), 1); cpu.pc = (uint16_t)(pc + 1); break;
    }
}

void fake_power_on(uint32_t seed) {
    hw_power_on(seed);
    run_power_on();
}
