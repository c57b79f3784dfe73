// The 512-entry colour table: 6-bit colour with 3 emphasis bits -> ARGB.
#pragma once

#include <stdint.h>

extern uint32_t nes_palette[512];
void nes_palette_build(void);
