// Every opcode, compiled, performs the interpreter's bus cycles: the same
// addresses, kinds, values, polls and last-cycle marks, and leaves the same
// registers, with interrupts arriving at each cycle, DMA stalls, the RAM read
// policy, the RTS observer and the instruction trace.
#include <gtest/gtest.h>

#include <string.h>

#include "console/cpu.h"
#include "kit/sdk/runner/cyc/cyc_nubrix.h"
#include "recompiler/opcode_table.h"
#include "tests/recompiler/case_bus.h"
#include "tests/recompiler/case_image.h"

namespace {

struct CpuSetup {
    uint8_t a, x, y, s, p; // p as NV00DIZC
};

// Register states chosen so that every branch goes both ways, indexes cross
// pages and do not, and the stack wraps.
constexpr CpuSetup SETUPS[] = {
    {0x00, 0x00, 0x00, 0xFD, 0x00}, {0x80, 0x05, 0xF0, 0x00, 0xC3},
    {0xFF, 0xFF, 0x01, 0xFF, 0x4C}, {0x7F, 0x80, 0x80, 0x80, 0x81},
};

// The LINE and EDGE events move a bus line during the run, while the PENDING ones set the CPU's
// own flags before it starts.
enum EventKind { NO_EVENT, IRQ_LINE, NMI_EDGE, IRQ_PENDING, NMI_PENDING, DMA_STALL, POLICY, OBSERVER, TRACE };

struct Event {
    EventKind kind;
    int cycle;
};

// Seven events without a varying cycle and two for each of the cycles 1 to 7 make 21. The longest
// instructions take eight cycles, 0 to 7, so an edge or a stall can land on each cycle after the
// first.
std::vector<Event> events(void) {
    std::vector<Event> list = {{NO_EVENT, 0},    {IRQ_LINE, 0}, {IRQ_PENDING, 0}, {NMI_PENDING, 0},
                               {POLICY, 0},      {OBSERVER, 0}, {TRACE, 0}};
    for (int cycle = 1; cycle < 8; cycle++) {
        list.push_back({NMI_EDGE, cycle});
        list.push_back({DMA_STALL, cycle});
    }
    return list;
}

// What a run leaves behind.
struct Outcome {
    std::vector<CaseCycle> log;
    CpuState cpu;
    uint64_t trace_hash;
    std::vector<uint32_t> hooks; // policy calls (pc << 16 | offset) and observer pcs
};

// Shared by both hooks, which are plain function pointers and can carry no state of their own.
// prepare empties it and finish copies it.
std::vector<uint32_t> hook_calls;

uint8_t policy(uint16_t opcode_address, uint16_t ram_offset, uint8_t value) {
    // A read of $0010 by the instruction at $F120 is recorded as 0xF1200010.
    hook_calls.push_back((uint32_t)opcode_address << 16 | ram_offset);
    // The answer always differs from the value read, so a run that calls the policy but drops its
    // answer can be told from one that uses it.
    return (uint8_t)(value ^ 0x5A);
}

void observer(void) { hook_calls.push_back(0xFFFF0000u | cpu.pc); }

// Puts the bus, the CPU and the hooks into one exact starting state. It is called before each of
// the two runs, since the first run changes memory, registers and log.
void prepare(const CaseSlot &slot, const CpuSetup &setup, const Event &event) {
    case_bus_reset();
    // Has to follow the reset, which maps bank 0 at this page.
    case_bus.bank_at[7] = slot.bank;
    // The whole CpuState is compared byte by byte later, so fields the setup does not name must
    // start out equal in both runs.
    memset(&cpu, 0, sizeof cpu);
    cpu.pc = slot.address;
    cpu.a = setup.a;
    cpu.x = setup.x;
    cpu.y = setup.y;
    cpu.s = setup.s;
    cpu_p_pull(setup.p);
    cyc_cpu_ram_read_policy = event.kind == POLICY ? policy : nullptr;
    cyc_cpu_rts_observer = event.kind == OBSERVER ? observer : nullptr;
    cyc_trace_enabled = event.kind == TRACE;
    cyc_trace_hash = 0;
    hook_calls.clear();
    switch (event.kind) {
    case IRQ_LINE: case_bus.irq_from = 0; break;
    case NMI_EDGE: case_bus.nmi_rise = event.cycle; break;
    case IRQ_PENDING: cpu.irq_pending = 1; break;
    case NMI_PENDING:
        // Sets both the edge and the pending flag, so the NMI is already recognised when the
        // instruction begins.
        cpu.nmi_edge = 1;
        cpu.nmi_pending = 1;
        break;
    case DMA_STALL: case_bus.stall_at = event.cycle; break;
    default: break;
    }
    // Compiled code runs one instruction: the frame is already over.
    hw_frame_done = 1;
}

Outcome finish(void) {
    // Copies everything out, because the next prepare clears the log, the CPU, the hash and the
    // hook calls.
    Outcome out{case_bus.log, cpu, cyc_trace_hash, hook_calls};
    cyc_trace_enabled = 0;
    return out;
}

std::string describe(uint8_t opcode, int variant, const CpuSetup &setup, const Event &event) {
    char text[160];
    snprintf(text, sizeof text, "opcode %02X (%s) variant %d, A=%02X X=%02X Y=%02X S=%02X P=%02X, event %d at %d",
             opcode, op_info(opcode).mnemonic, variant, setup.a, setup.x, setup.y, setup.s, setup.p,
             event.kind, event.cycle);
    return text;
}

// Runs each case twice from the same state, first on the interpreter as the reference and then
// compiled. An ASSERT ends the test at the first difference, and describe names the case that
// failed.
TEST(InstructionEquivalence, EveryOpcodeMatchesTheInterpreter) {
    const std::vector<Event> all_events = events();
    int runs = 0;
    for (int opcode = 0; opcode < 256; opcode++) {
        for (int variant = 0; variant < CASE_VARIANTS; variant++) {
            const CaseSlot slot = case_slot((uint8_t)opcode, variant);
            for (const CpuSetup &setup : SETUPS) {
                for (const Event &event : all_events) {
                    prepare(slot, setup, event);
                    cpu_step();
                    const Outcome interpreted = finish();

                    prepare(slot, setup, event);
                    // A slot without compiled code would leave nothing to compare, so it fails
                    // here, before the run.
                    ASSERT_TRUE(cyc_nubrix_has_native(slot.address)) << describe(opcode, variant, setup, event);
                    cyc_nubrix_run_native();
                    const Outcome compiled = finish();

                    const std::string what = describe((uint8_t)opcode, variant, setup, event);
                    // Compared as text so that a failure prints both cycle sequences.
                    ASSERT_EQ(case_bus_log_text(compiled.log), case_bus_log_text(interpreted.log)) << what;
                    ASSERT_EQ(memcmp(&compiled.cpu, &interpreted.cpu, sizeof(CpuState)), 0) << what;
                    ASSERT_EQ(compiled.trace_hash, interpreted.trace_hash) << what;
                    ASSERT_EQ(compiled.hooks, interpreted.hooks) << what;
                    // The second prepare zeroed this count, so it covers the compiled run alone:
                    // each ROM byte built into the code must equal the one mapped at its address.
                    ASSERT_EQ(case_bus.rom_mismatches, 0) << what;
                    runs++;
                }
            }
        }
    }
    // 256 opcodes * 4 variants * 4 setups * 21 events = 86016 runs; the literal 4 is the number of
    // SETUPS and must change with it.
    EXPECT_EQ(runs, 256 * CASE_VARIANTS * 4 * (int)all_events.size());
}

} // namespace
