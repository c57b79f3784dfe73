// The script of the window's virtual game controller (--virtual-pad): lines
// "FRAME NAME NAME ..." that set the controller's buttons and axes from that
// frame on. Names are controller inputs as config.ini spells them
// (host/binding_names.h); "-" ends a line's list. Empty lines, lines that
// begin with "#" and lines without a leading frame number are skipped. The
// window attaches the controller and applies the steps; this file reads them.
#pragma once

#include <stdint.h>

#include "host/input_bindings.h"

struct VirtualPadStep {
    int32_t frame;
    uint32_t buttons;       // bit i: virtual button i (SDL's game-controller button i)
    int16_t axes[PAD_AXES]; // 32767 for a "+" name, -32768 for a "-" name, else 0
};

// Reads the script, replacing the one read before; the steps stay in file
// order. An unreadable file ("cannot read PATH") or an unknown input name
// ("PATH: unknown controller input NAME") rejects the whole script: false,
// no steps. A line longer than 255 characters is read up to there and the
// rest of it skipped, with a warning.
bool read_virtual_pad_script(const char *path);
int virtual_pad_step_count(void);
const VirtualPadStep *virtual_pad_steps(void);
void virtual_pad_script_clear(void);
