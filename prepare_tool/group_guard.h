// The host starts the preparation tool as the leader of a process group of
// its own, and the tool's recompiler, compiler and linker runs stay in that
// group. The host kills the group whenever it stops waiting for it; this
// covers the host ending otherwise (a crash, SIGKILL): then the tool takes
// SIGTERM and kills its whole group, itself included.
#pragma once

// Does nothing unless this process leads its process group. Call it first.
void prepare_guard_group(void);
