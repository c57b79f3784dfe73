// Taito X1-005 (boards 80, 207) and X1-017 (boards 82, 552).
#pragma once

#include <stdint.h>

void taito_x1_power_on(void);
void taito_x1_write(uint16_t address, uint8_t value);
bool taito_x1_cpu_read(uint16_t address, uint8_t *byte);
// Board 207: CIRAM A10 from the 2 KB CHR registers' bit 7.
uint32_t taito_x1_ciram_a10(uint16_t vbus);
