// The ROM as the translator sees it, read with the console's own cartridge
// code: the PRG buffer the bus reads from, the board, the page map the board
// sets at power-on and the two identities the host compares.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct RomImage {
    std::vector<uint8_t> prg; // the power-of-two PRG buffer, prg_banks * 4096 bytes
    uint32_t prg_banks;       // 4 KB banks
    uint16_t mapper;
    uint32_t power_on_map[8]; // PRG page map after the board's power-on
    uint32_t prg_id;          // FNV-1a 32 over the PRG ROM
    uint32_t metadata_hash;   // of the image's own header form
};

// False with a one-line message naming the file on failure.
bool rom_image_load(const std::string &path, RomImage *out, std::string *error);
