/* What the generated game sources give the module's entry. */
#ifndef CYC_NUBRIX_H
#define CYC_NUBRIX_H

#include "cyc_runner.h"

#if defined(__cplusplus)
extern "C" {
#endif

/* Identity of the cartridge the sources were generated from: its PRG
 * identity and its metadata hash, as the host computes them. */
extern const uint32_t cyc_nubrix_cartridge_id;
extern const uint32_t cyc_nubrix_host_id;

/* True when compiled code starts at pc in the bank mapped there now. */
bool cyc_nubrix_has_native(uint16_t pc);
/* Runs compiled code from cpu.pc until it hands back to the dispatcher. */
void cyc_nubrix_run_native(void);

#if defined(__cplusplus)
}
#endif

#endif
