// The FM synthesiser of the VRC7 (a YM2413-family chip): nine two-operator
// channels, fifteen built-in instruments and one user instrument, an
// envelope generator per operator, the vibrato / tremolo LFO and the rhythm
// voices. A self-contained object on the heap: made with an input clock and
// an output rate, reset, fed register writes and asked for one sample at a
// time. It knows nothing of the cartridge; the board glue drives it.
#pragma once

#include <stdint.h>

struct Vrc7SoundCore;

// Null when the memory cannot be had. A new core is reset, with chip type 0
// and tone set 0.
Vrc7SoundCore *vrc7_core_new(uint32_t clock, uint32_t rate);
void vrc7_core_delete(Vrc7SoundCore *core);
// Channels and operators released at full attenuation, LFO and noise at
// rest, the rate conversion set up, every register written with 0, the
// channel mask cleared. The chip type and the patch table stay.
void vrc7_core_reset(Vrc7SoundCore *core);
// Chip type 1 is the VRC7, which has no rhythm section ($0E is kept but
// not acted on); 0 the YM2413.
void vrc7_core_set_chip_type(Vrc7SoundCore *core, uint8_t type);
// Set bits mute: 0-8 the melody channels, 9-13 the rhythm voices (bass
// drum, high hat, snare, tom, cymbal). Returns the previous mask.
uint32_t vrc7_core_set_mask(Vrc7SoundCore *core, uint32_t mask);
// Copies tone set 0 (YM2413), 1 (VRC7) or 2 (taken modulo 3) into the patch
// table; the user patch comes from registers 0-7.
void vrc7_core_reset_patches(Vrc7SoundCore *core, int tone_set);
// A register write; $19-$1F, $29-$2F and $39-$3F act as $10-$16, $20-$26
// and $30-$36, and registers from 64 up are ignored.
void vrc7_core_write(Vrc7SoundCore *core, uint32_t reg, uint8_t value);
// The register as stored (after the mirrors fold); 0 from 64 up.
uint8_t vrc7_core_register(const Vrc7SoundCore *core, uint32_t reg);
// One output sample at the core's rate.
int16_t vrc7_core_calc(Vrc7SoundCore *core);
// Clears the voices' outputs and the last sample.
void vrc7_core_clear_output(Vrc7SoundCore *core);
// The core's whole state folded into a machine hash.
uint64_t vrc7_core_hash(const Vrc7SoundCore *core, uint64_t h);
