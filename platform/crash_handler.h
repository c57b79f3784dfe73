// The crash path of a diagnostics session: handlers for the fatal signals
// (SEGV, BUS, ILL, FPE, ABRT) that run on an alternate stack, write one CRASH
// line to the session log and wake a dump thread, which writes a dump file
// (signal, registers, the mapping list, the top of the stack) and one line
// naming its outcome. The crashing thread also removes the temporary of an
// atomic replace in progress, then ends the process with the signal's
// default action.
#pragma once

#include <stdint.h>

// The last machine heartbeat, kept current by the host and read by the crash
// line. Plain stores from the emulation thread; a torn read after a crash on
// another thread only garbles that one line.
struct CrashHeartbeat {
    uint64_t frame;
    uint64_t cycles;
    uint16_t pc;
};

// Installs the handlers and starts the dump thread. `log_fd` stays owned by
// the caller and must stay open until crash_handler_stop. The dump path is
// copied. False (nothing installed) when the thread or its pipes cannot be
// made.
bool crash_handler_start(int log_fd, const char *dump_path, const CrashHeartbeat *heartbeat);

// Restores the previous handlers and alternate stack and ends the dump thread.
void crash_handler_stop(void);

bool crash_handler_running(void);
