/* The game code of the interpreter's stand-in module: a module for the
 * supported cartridge that has compiled code for no address, so every
 * instruction runs on the host's interpreter. It lets the host run the game
 * before the preparation tool has built a real module. */
#include "cyc_nubrix.h"

bool cyc_nubrix_has_native(uint16_t pc) {
    (void)pc;
    return false;
}

void cyc_nubrix_run_native(void) {}
