/* Generic support for compiled game code: the host's interface, the CPU's
 * cycle primitives and operations (the interpreter's own), the marks for what
 * a module exports, and the dispatch over compiled pages. Freestanding C11:
 * no C library. */
#ifndef CYC_RUNNER_H
#define CYC_RUNNER_H

#include "cpu_cycle.h"
#include "cpu_ops.h"
#include "host_interface.h"

/* Modules are compiled with hidden visibility; only what carries this mark
 * is exported. */
#if defined(_WIN32)
#define CYC_EXPORT __declspec(dllexport)
#else
#define CYC_EXPORT __attribute__((visibility("default")))
#endif

/* ---- Compiled pages -------------------------------------------------------
 * A compiled page is one 4 KB PRG bank as mapped at one 4 KB page of
 * $8000-$FFFF. Its function runs from cpu.pc, instruction after instruction,
 * and returns at an instruction boundary: CYC_CONTINUE when control went
 * where the dispatcher must look it up (another page, a computed address,
 * an interrupt vector), CYC_STOP when the host must decide what runs next
 * (the frame is over or paused, a hook is armed, a store may have switched
 * PRG banks, the CPU jammed). Inside a page, its chunk functions return
 * CYC_IN_PAGE when control goes on in another chunk of the same page. */
enum { CYC_CONTINUE = 0, CYC_STOP = 1, CYC_IN_PAGE = 2 };

/* A chunk function stays a function of its own: inlined into its page's
 * function, the page would compile as slowly as one giant function. */
#define CYC_CHUNK_FUNCTION __attribute__((noinline))

typedef struct CycPage {
    int (*run)(void);
    const uint8_t *starts; /* one bit per offset: a compiled instruction starts there */
    int32_t next_bank;     /* the bank the next page must hold for instructions reaching into it */
    uint8_t cross;         /* bit n: the instruction at offset $FFE + n reaches into the next page */
} CycPage;

/* Set by the dispatcher when it enters compiled code: the host has just
 * looked at the boundary before that first instruction (the module's
 * sources define it). */
extern uint8_t cyc_entry_pending;

/* True when `address` maps PRG ROM bank `bank` and no picture-processor
 * fetch can change that. */
static inline bool cyc_bank_is(uint16_t address, int32_t bank) {
    return hw_prg_is_rom(address) && hw_prg_is_stable(address) &&
           hw_prg_bank4(address) == (uint32_t)bank;
}

/* The compiled page holding an instruction start at pc in the bank mapped
 * there now, or null. */
static inline const CycPage *cyc_page_at(const CycPage *const pages[][8], uint32_t bank_count,
                                         uint16_t pc) {
    if (pc < 0x8000 || !hw_prg_is_rom(pc) || !hw_prg_is_stable(pc)) return 0;
    const uint32_t bank = hw_prg_bank4(pc);
    if (bank >= bank_count) return 0;
    const CycPage *page = pages[bank][(pc >> 12) & 7];
    const uint16_t offset = pc & 0xFFF;
    if (!page || !((page->starts[offset >> 3] >> (offset & 7)) & 1)) return 0;
    if (offset >= 0xFFE && ((page->cross >> (offset - 0xFFE)) & 1) &&
        (pc >= 0xF000 || !cyc_bank_is((uint16_t)((pc & 0xF000) + 0x1000), page->next_bank)))
        return 0;
    return page;
}

/* Runs compiled pages from cpu.pc for as long as control stays in them and
 * the host has nothing to decide. */
static inline void cyc_run_pages(const CycPage *const pages[][8], uint32_t bank_count) {
    cyc_entry_pending = 1;
    for (;;) {
        const CycPage *page = cyc_page_at(pages, bank_count, cpu.pc);
        if (!page || page->run() != CYC_CONTINUE) return;
        if (hw_frame_done | cyc_hooks_armed | hw_prg_modified | cpu.jammed) return;
    }
}

/* ---- What the generated instructions use ------------------------------------
 * The cycle primitives and the fetch, out of line: one call more per cycle,
 * against the bus work each cycle does, keeps a ROM of thousands of
 * instructions quick to compile. They are defined once per module, by its
 * module source (cyc_runner_defs.h). The generated code names every cycle's
 * mode as a constant, so each mode has a primitive of its own with the
 * mode's tests settled at compile time: cyc_read(a, CPU_POLL_LAST) is
 * cyc_read_CPU_POLL_LAST(a). */
#define CYC_CYCLE_MODES(X)                                                                         \
    X(CPU_PLAIN) X(CPU_POLL) X(CPU_POLL_KEEP) X(CPU_LAST) X(CPU_POLL_LAST) X(CPU_POLL_KEEP_LAST)
#define CYC_DECLARE_PRIMITIVES(mode)                                                               \
    uint8_t cyc_read_##mode(uint16_t address);                                                     \
    uint8_t cyc_rom_##mode(uint16_t address, uint8_t byte);                                        \
    void cyc_write_##mode(uint16_t address, uint8_t value);                                        \
    void cyc_push_##mode(uint8_t value);
CYC_CYCLE_MODES(CYC_DECLARE_PRIMITIVES)
#define cyc_read(address, mode) cyc_read_##mode(address)
#define cyc_rom(address, byte, mode) cyc_rom_##mode(address, byte)
#define cyc_write(address, value, mode) cyc_write_##mode(address, value)
#define cyc_push(value, mode) cyc_push_##mode(value)
uint16_t cyc_indexed(uint16_t base, uint8_t index, uint8_t always);
uint16_t cyc_high_store(uint16_t base, uint8_t index, uint8_t value, uint8_t address_register);
/* The boundary before a compiled instruction and its opcode fetch, exactly as
 * the interpreter fetches. Returns -1 when the instruction is to run, else
 * what its page function returns: CYC_STOP before the fetch when the host
 * must look first (the frame is over, a hook is armed), CYC_CONTINUE after an
 * interrupt sequence that replaced the instruction (control is at the vector). */
int cyc_fetch(uint16_t pc, uint8_t opcode);

/* The module's RAM read policy on a data read from RAM. */
static inline uint8_t cyc_ram_policy(uint16_t pc, uint16_t address, uint8_t value) {
    return cyc_cpu_ram_read_policy ? cyc_cpu_ram_read_policy(pc, (uint16_t)(address & 0x7FF), value)
                                   : value;
}

/* Every instruction begins here. */
#define CYC_FETCH(at, opcode)                                                                      \
    do {                                                                                           \
        const int fetched_ = cyc_fetch((at), (opcode));                                            \
        if (fetched_ >= 0) return fetched_;                                                        \
    } while (0)
/* On to the compiled instruction at pc in this chunk (its fetch looks at the
 * boundary). */
#define CYC_GOTO(to, label) goto label
/* On to the compiled instruction at pc in another chunk of this page. */
#define CYC_CHUNK(to)                                                                              \
    do {                                                                                           \
        cpu.pc = (to);                                                                             \
        return CYC_IN_PAGE;                                                                        \
    } while (0)
/* On to pc through the dispatcher. */
#define CYC_LEAVE(to)                                                                              \
    do {                                                                                           \
        cpu.pc = (to);                                                                             \
        return CYC_CONTINUE;                                                                       \
    } while (0)
/* Back to the host with pc next. */
#define CYC_STOP_AT(to)                                                                            \
    do {                                                                                           \
        cpu.pc = (to);                                                                             \
        return CYC_STOP;                                                                           \
    } while (0)

#endif
