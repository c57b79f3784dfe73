// The identity of the one supported cartridge, fixed when the project is
// built: the host refuses every other image, the preparation tool checks the
// player's ROM against it and the launcher names the game with it.
#pragma once

#include <stdint.h>

struct BuildIdentity {
    const char *rom_sha256;    // SHA-256 of the whole image file, 64 lowercase hex digits
    // SHA-256 of what follows the image's header (console/rom_header.h), in
    // the same form: the digest the launcher identifies the game file by.
    const char *rom_stripped_sha256;
    uint32_t prg_id;           // FNV-1a 32 over the PRG ROM (the module's cartridge identity)
    uint32_t metadata_hash;    // cartridge metadata hash of the header
    const char *game_name;     // the game's name
    const char *product_title; // the product's title as the player sees it
};

// Defined by a source file the build generates from the supported ROM (tests
// link definitions of their own).
extern const BuildIdentity build_identity;
