/*
 * Turns the machine's current state into one text line and reports only whether fprintf accepted
 * it, so bytes that fail later, when the buffer is flushed, show up in the stream's error flag or
 * at fclose.
 */
#include "host/hash_line.h"

#include "console/frame_runner.h"
#include "console/host_interface.h"
#include "console/machine.h"

bool hash_line_write(FILE *out, long frame) {
    CpuSnapshot s;
    cpu_snapshot(&s);
    return fprintf(out,
                   "%ld trace=%016llX mem=%016llX PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X "
                   "int=%u%u cycles=%llu hw=%016llX\n",
                   frame, (unsigned long long)cyc_trace_hash, (unsigned long long)hw_memory_hash(),
                   (unsigned)s.pc, (unsigned)s.a, (unsigned)s.x, (unsigned)s.y, (unsigned)s.s,
                   (unsigned)s.p, (unsigned)s.nmi_pending, (unsigned)s.irq_pending,
                   (unsigned long long)hw_cycles(), (unsigned long long)hw_state_hash()) > 0;
}
