/* A game module as the preparation tool would build one, for the program
 * the tests run (see native_module_test.cpp):
 *
 *   8000 A9 05     LDA #$05      compiled: 8000 runs LDA and STA
 *   8002 8D 00 02  STA $0200
 *   8005 EE 01 02  INC $0201     compiled
 *   8008 AD 01 02  LDA $0201     interpreted
 *   800B 4C 05 80  JMP $8005     interpreted
 *
 * Its bus cycles go through the host's exports exactly as the interpreter
 * makes them. One MODULE_* definition picks the variant: the good module or
 * one of the ways a module is refused. */
#include "console/host_interface.h"
#include "tests/bus/bus_cycles.h"

#define EXPORT __attribute__((visibility("default")))
#define MAYBE_UNUSED __attribute__((unused))

#if defined(MODULE_UNRESOLVED)
/* Not exported by any host: loading must fail when symbols bind at once. */
extern int quarle_symbol_no_host_exports;
EXPORT int quarle_module_unresolved(void) {
    return quarle_symbol_no_host_exports;
}
#endif

static uint8_t rom_cycle(uint16_t address, uint8_t byte, uint8_t last) {
    return cpu_rom_cycle(address, byte, last ? CPU_LAST : CPU_PLAIN);
}

static void fetch(uint16_t pc, uint8_t opcode) {
    cpu_fetch_start(pc);
    hw_read_rom(pc, opcode);
    hw_cycle_finish(0);
}

MAYBE_UNUSED static bool has_native(uint16_t pc) {
    return pc == 0x8000 || pc == 0x8005;
}

MAYBE_UNUSED static void run_native(void) {
    if (cpu.pc == 0x8000) {
        fetch(0x8000, 0xA9);
        cpu.a = rom_cycle(0x8001, 0x05, 1);
        cpu_set_nz(cpu.a);
        fetch(0x8002, 0x8D);
        rom_cycle(0x8003, 0x00, 0);
        rom_cycle(0x8004, 0x02, 0);
        bus_write_cycle(0x0200, cpu.a, 1);
        cpu.pc = 0x8005;
    } else if (cpu.pc == 0x8005) {
        fetch(0x8005, 0xEE);
        rom_cycle(0x8006, 0x01, 0);
        rom_cycle(0x8007, 0x02, 0);
        const uint8_t old = bus_read_cycle(0x0201, 0);
        bus_write_cycle(0x0201, old, 0);
        const uint8_t value = (uint8_t)(old + 1);
        bus_write_cycle(0x0201, value, 1);
        cpu_set_nz(value);
        cpu.pc = 0x8008;
    }
}

/* Hooks a module may install; unloading must take them away again. */
MAYBE_UNUSED static uint8_t ram_policy(uint16_t opcode_address, uint16_t offset, uint8_t value) {
    (void)opcode_address;
    (void)offset;
    return value;
}
MAYBE_UNUSED static void rts_observer(void) {}
MAYBE_UNUSED static void cycle_hook(const CycTraceCycle *cycle) {
    (void)cycle;
}

MAYBE_UNUSED static const NativeModuleAbiV1 descriptor = {
#if defined(MODULE_BAD_VERSION)
    2u,
#else
    NATIVE_MODULE_ABI_VERSION,
#endif
#if defined(MODULE_BAD_SIZE)
    24u,
#else
    (uint32_t)sizeof(NativeModuleAbiV1),
#endif
    0x12345678u,
#if defined(MODULE_WRONG_ID)
    0x0BADF00Du,
#else
    0x9ABCDEF0u,
#endif
#if defined(MODULE_NULL_CALLBACKS)
    has_native,  0,
#else
    has_native,
    run_native,
#endif
};

#if !defined(MODULE_NO_EXPORT)
EXPORT const NativeModuleAbiV1 *quarle_module_get_v1(void) {
#if defined(MODULE_NULL_DESCRIPTOR)
    return 0;
#else
    cyc_cpu_ram_read_policy = ram_policy;
    cyc_cpu_rts_observer = rts_observer;
    cyc_trace_cycle_hook = cycle_hook;
    return &descriptor;
#endif
}
#endif
