/* The console's exported host interface.
 *
 * This is the one header a game module compiles against. The host program
 * defines and exports every item below with C linkage; the module imports
 * them by name and performs its bus cycles through them, so the layout of
 * each record here is a binary interface: change nothing without changing
 * the ABI version.
 *
 * It must stay valid C11 as well as C++20, and must not need a C library:
 * the game module is freestanding and links without one.
 */
#ifndef QUARLE_CONSOLE_HOST_INTERFACE_H
#define QUARLE_CONSOLE_HOST_INTERFACE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus)
extern "C" {
#endif

/* ---- CPU registers ------------------------------------------------------ */

/* The 6502 register record shared by the interpreter and compiled code.
 * Flags are one byte each and always 0 or 1; P is assembled on demand. */
typedef struct CpuState {
    uint16_t pc;
    uint8_t a, x, y, s;
    uint8_t c, z, i, d, v, n;
    uint8_t nmi_line;      /* present level of the NMI input */
    uint8_t nmi_edge;      /* latched 0->1 edge, cleared when the NMI vector is taken */
    uint8_t nmi_pending;   /* NMI recognised at a poll, serviced at the next boundary */
    uint8_t irq_pending;   /* IRQ recognised at a poll */
    uint8_t reset_pending; /* the next interrupt sequence is a reset */
    uint8_t jammed;        /* a JAM opcode stopped the CPU until power-on */
    uint8_t reset_on_run;  /* the reset sequence is owed at the next frame run */
} CpuState;

extern CpuState cpu;

/* Instruction length per opcode (the interpreter does not use it). */
extern const uint8_t cpu6502_op_length[256];

/* Runs the interrupt sequence after the opcode fetch; is_brk = 1 for BRK. */
void cpu_interrupt(uint8_t is_brk);
/* The four-cycle JAM sequence, after the fetch of a JAM opcode. */
void cpu_jam(void);

/* Optional hooks a module may install (the host never sets them). */
extern uint8_t (*cyc_cpu_ram_read_policy)(uint16_t opcode_address, uint16_t ram_offset,
                                          uint8_t value);
extern void (*cyc_cpu_rts_observer)(void);

/* ---- Bus cycles --------------------------------------------------------- */

typedef enum HwCycleKind {
    HW_CYCLE_IDLE = 0,
    HW_CYCLE_READ = 1,
    HW_CYCLE_WRITE = 2,
    HW_CYCLE_OPCODE = 3
} HwCycleKind;

/* Every CPU bus cycle is hw_cycle_start, one access (or none when idle) and
 * hw_cycle_finish; the master clock runs inside the pair. */
void hw_cycle_start(uint16_t address, HwCycleKind kind);
void hw_cycle_finish(uint8_t last);
uint8_t hw_read(uint16_t address);
/* ROM fetch of compiled code: `byte` is what the module already holds. */
uint8_t hw_read_rom(uint16_t address, uint8_t byte);
void hw_write(uint16_t address, uint8_t value);
bool hw_irq_line(void);

/* 4 KB PRG bank number of the page holding `address`; bit 19 set for
 * cartridge RAM, bit 18 for an unmapped page. */
uint32_t hw_prg_bank4(uint16_t address);
bool hw_prg_is_rom(uint16_t address);
bool hw_prg_is_stable(uint16_t address);

/* CPU cycles stolen by DMA inside the most recent hw_cycle_start. */
extern uint32_t hw_dma_stalls;

/* ---- Frame runner flags ------------------------------------------------- */

extern uint8_t hw_frame_done;     /* the frame is over or must pause */
extern uint8_t hw_frame_end_hit;  /* the picture processor reached the end of the frame */
extern uint8_t hw_observe_hit;    /* it reached hw_observe_line */
extern int32_t hw_observe_line;   /* -1 until the host sets it */
extern uint8_t hw_prg_modified;   /* compiled code must not run */

/* ---- Mod hook sites ----------------------------------------------------- */

extern uint8_t cyc_hooks_armed;
extern uint8_t cyc_hook_hit;
extern int32_t cyc_hook_passed;

/* ---- RAM code ----------------------------------------------------------- */

extern uint8_t cyc_ram_code_dirty;

/* ---- Traces ------------------------------------------------------------- */

/* What the cycle-trace hook receives for each traced bus cycle. */
typedef struct CycTraceCycle {
    uint32_t cycle;    /* cyc_trace_cycle before the increment */
    uint16_t address;
    uint8_t value;
    uint8_t data_bus;
    uint8_t kind;      /* '-', 'R' or 'W' */
    uint8_t dma;
    uint8_t halt;
    uint8_t last;
} CycTraceCycle;

extern uint8_t cyc_trace_enabled;
/* The open trace text stream (a FILE * of the host), or null. Declared
 * untyped so that a module needs no C library headers. */
extern void *cyc_trace_file;
extern uint64_t cyc_trace_hash;
extern uint32_t cyc_trace_cycle;
extern void (*cyc_trace_cycle_hook)(const CycTraceCycle *cycle);

/* Reported at each opcode fetch, before the fetch's access; p is NV00DIZC. */
void cyc_trace_instruction(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t s, uint8_t p);

/* ---- The game module's side --------------------------------------------- */

#define NATIVE_MODULE_ABI_VERSION 1u

/* Returned by the module's one export, quarle_module_get_v1. */
typedef struct NativeModuleAbiV1 {
    uint32_t abi_version;     /* NATIVE_MODULE_ABI_VERSION */
    uint32_t size;            /* sizeof(NativeModuleAbiV1) = 32 */
    uint32_t cartridge_id;    /* PRG identity of the cartridge it was compiled from */
    uint32_t host_id;         /* cartridge metadata hash of that cartridge */
    bool (*has_native)(uint16_t pc);
    void (*run_native)(void);
} NativeModuleAbiV1;

typedef const NativeModuleAbiV1 *(*QuarleModuleGetV1)(void);

#if defined(__cplusplus)
} /* extern "C" */
#endif

#if defined(__cplusplus)
static_assert(sizeof(CpuState) == 20, "CpuState is a binary interface");
static_assert(offsetof(CpuState, pc) == 0 && offsetof(CpuState, a) == 2 &&
                  offsetof(CpuState, s) == 5 && offsetof(CpuState, c) == 6 &&
                  offsetof(CpuState, n) == 11 && offsetof(CpuState, nmi_line) == 12 &&
                  offsetof(CpuState, reset_on_run) == 18,
              "CpuState field offsets are a binary interface");
static_assert(sizeof(CycTraceCycle) == 12, "CycTraceCycle is a binary interface");
static_assert(sizeof(NativeModuleAbiV1) == 32, "NativeModuleAbiV1 is 32 bytes");
static_assert(offsetof(NativeModuleAbiV1, has_native) == 16 &&
                  offsetof(NativeModuleAbiV1, run_native) == 24,
              "NativeModuleAbiV1 field offsets are a binary interface");
#else
_Static_assert(sizeof(CpuState) == 20, "CpuState is a binary interface");
_Static_assert(sizeof(NativeModuleAbiV1) == 32, "NativeModuleAbiV1 is 32 bytes");
#endif

#endif
