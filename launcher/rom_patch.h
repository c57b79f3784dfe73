// Appliers of the IPS, IPS32 and BPS patch formats, and a dispatcher that
// picks the format by its magic. On success `*output` receives a new buffer
// (free it with free()) and `*output_size` its length; on failure nothing is
// returned and nothing is left allocated. Nothing is printed.
#pragma once

#include <stddef.h>
#include <stdint.h>

bool apply_rom_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size);
bool apply_ips_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size);
bool apply_bps_patch(const uint8_t *source, size_t source_size, const uint8_t *patch,
                     size_t patch_size, uint8_t **output, size_t *output_size);
